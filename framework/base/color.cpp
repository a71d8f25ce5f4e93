// Colour constants and conversions.
#include "framework/base/color.h"

namespace fw {

namespace {
// OpenGL blend factor numbers, so this file needs no GL header.
constexpr unsigned int GL_ZERO_ = 0;
constexpr unsigned int GL_ONE_ = 1;
constexpr unsigned int GL_SRC_ALPHA_ = 0x0302;
constexpr unsigned int GL_ONE_MINUS_SRC_ALPHA_ = 0x0303;
} // namespace

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color3B::Color3B(const Color4F& c)
    : r(static_cast<uint8_t>(c.r * 255)), g(static_cast<uint8_t>(c.g * 255)), b(static_cast<uint8_t>(c.b * 255))
{
}
Color4B::Color4B(const Color4F& c)
    : r(static_cast<uint8_t>(c.r * 255)), g(static_cast<uint8_t>(c.g * 255)), b(static_cast<uint8_t>(c.b * 255)),
      a(static_cast<uint8_t>(c.a * 255))
{
}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

const BlendFunc BlendFunc::DISABLE{GL_ONE_, GL_ZERO_};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE_, GL_ONE_MINUS_SRC_ALPHA_};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA_, GL_ONE_MINUS_SRC_ALPHA_};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA_, GL_ONE_};

} // namespace fw
