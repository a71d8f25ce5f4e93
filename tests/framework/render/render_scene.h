// The scene both the headless test and the pixel test draw (design size 320 x 240):
// - a dark blue LayerColor over everything;
// - two sprites from the atlas (red at 40..72 x 40..72, green at 100..132 x 40..72), which
//   share one texture and so one draw call;
// - a yellow DrawNode rectangle at 160..200 x 20..60;
// - a ClippingNode at (230, 20) whose stencil is a DrawNode rectangle 16 x 32 at its origin,
//   holding a green sprite at 230..262 x 20..52 (only x < 246 shows);
// - a ClippingNode at (40, 150) whose stencil is mask.png (opaque left half) with alpha
//   threshold 0.5, holding a red sprite at 40..72 x 150..182 (only x < 56 shows);
// - a bitmap-font label "AB" at (150, 150) ("A" covers 150..158 x 151..159);
// - a TrueType label "Hi" at (200, 150).
#pragma once

#include "framework/scene/clipping_node.h"
#include "framework/scene/draw_node.h"
#include "framework/scene/label.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/scene.h"
#include "framework/scene/sprite.h"
#include "framework/scene/sprite_frame_cache.h"

#include <gtest/gtest.h>

namespace rendertest {

struct TestScene
{
    fw::Scene* scene = nullptr;
    fw::LayerColor* background = nullptr;
    fw::Sprite* red = nullptr;
    fw::Sprite* green = nullptr;
    fw::DrawNode* box = nullptr;
    fw::ClippingNode* shapeClip = nullptr;
    fw::ClippingNode* alphaClip = nullptr;
    fw::Label* bitmapLabel = nullptr;
    fw::Label* ttfLabel = nullptr;
};

inline fw::Sprite* atlasSprite(const char* frame, float x, float y)
{
    fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(frame);
    EXPECT_NE(sprite, nullptr) << frame;
    if (!sprite) return fw::Sprite::create();
    sprite->setAnchorPoint(fw::Vec2::ZERO);
    sprite->setPosition(x, y);
    return sprite;
}

// Needs the atlas files of RenderFiles on the search path.
inline TestScene buildTestScene()
{
    TestScene s;
    EXPECT_TRUE(fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    s.scene = fw::Scene::create();

    s.background = fw::LayerColor::create(fw::Color4B(0, 0, 128, 255), 320, 240);
    s.scene->addChild(s.background);

    s.red = atlasSprite("red.png", 40, 40);
    s.green = atlasSprite("green.png", 100, 40);
    s.scene->addChild(s.red);
    s.scene->addChild(s.green);

    s.box = fw::DrawNode::create();
    s.box->drawSolidRect(fw::Vec2(160, 20), fw::Vec2(200, 60), fw::Color4F(1, 1, 0, 1));
    s.scene->addChild(s.box);

    fw::DrawNode* stencilShape = fw::DrawNode::create();
    stencilShape->drawSolidRect(fw::Vec2(0, 0), fw::Vec2(16, 32), fw::Color4F(1, 1, 1, 1));
    s.shapeClip = fw::ClippingNode::create(stencilShape);
    s.shapeClip->setPosition(230, 20);
    s.shapeClip->addChild(atlasSprite("green.png", 0, 0));
    s.scene->addChild(s.shapeClip);

    fw::Sprite* mask = fw::Sprite::create("mask.png");
    EXPECT_NE(mask, nullptr);
    if (mask) mask->setAnchorPoint(fw::Vec2::ZERO);
    s.alphaClip = fw::ClippingNode::create(mask);
    s.alphaClip->setAlphaThreshold(0.5f);
    s.alphaClip->setPosition(40, 150);
    s.alphaClip->addChild(atlasSprite("red.png", 0, 0));
    s.scene->addChild(s.alphaClip);

    s.bitmapLabel = fw::Label::createWithBMFont("font.fnt", "AB");
    s.bitmapLabel->setAnchorPoint(fw::Vec2::ZERO);
    s.bitmapLabel->setPosition(150, 150);
    s.scene->addChild(s.bitmapLabel);

    s.ttfLabel = fw::Label::createWithTTF("Hi", fw::Label::SYSTEM_FONT_PATH, 24.0f);
    s.ttfLabel->setAnchorPoint(fw::Vec2::ZERO);
    s.ttfLabel->setPosition(200, 150);
    s.scene->addChild(s.ttfLabel);
    return s;
}

} // namespace rendertest
