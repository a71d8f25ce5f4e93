// Looks held for a time: vyk_MaterialForTime gives the node's place a material, and
// vyk_TintForTime gives the node and every node below it a colour, for the action's whole
// duration, without fading. Both give the old look back when they end, also when they are
// removed before their time.
#pragma once

#include <map>
#include <string>

#include "framework/actions/action_interval.h"
#include "framework/base/color.h"

class vyk_MaterialForTime : public fw::ActionInterval
{
public:
    static vyk_MaterialForTime* create(float duration, const std::string& materialName);
    ~vyk_MaterialForTime() override;

    bool init(float duration, const std::string& materialName);
    vyk_MaterialForTime* clone() const override;
    void startWithTarget(fw::Node* target) override;
    void stop() override;
    void update(float time) override;

    const std::string& GetMaterialName() const { return _materialName; }

protected:
    vyk_MaterialForTime() = default;

private:
    // Gives the place of the node its remembered material and tint back, once.
    void restore();

    bool _stopped = false;
    std::string _materialName;
    fw::Node* _node = nullptr; // retained while started
};

class vyk_TintForTime : public fw::ActionInterval
{
public:
    static vyk_TintForTime* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    ~vyk_TintForTime() override;

    bool init(float duration, uint8_t red, uint8_t green, uint8_t blue);
    vyk_TintForTime* clone() const override;
    void startWithTarget(fw::Node* target) override;
    void stop() override;
    void update(float time) override;

    const fw::Color3B& GetColor() const { return _color; }

protected:
    vyk_TintForTime() = default;

private:
    // Gives every tinted node its saved colour back, once.
    void restore();

    fw::Color3B _color;
    // The colours before the tint; the nodes are retained until they got them back.
    std::map<fw::Node*, fw::Color3B> _savedColors;
};
