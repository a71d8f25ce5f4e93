// Feeds arbitrary bytes to the particle list reader: property-list parsing, emitter setup
// (including embedded base64/gzip textures), a few simulation steps and one headless draw.
// A system that is made must keep its particle count within its storage and draw one quad
// per live particle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/base/plist.h"
#include "framework/particles/particle_system_quad.h"
#include "framework/render/renderer.h"
#include "framework/render/texture_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    fw::ValueMap dict = fw::plist::valueMapFromXml(reinterpret_cast<const char*>(data), size, "fuzz");
    if (dict.empty()) return 0;

    fw::ParticleSystem::setRandomSeed(1);
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(dict);
    if (system) {
        const int total = system->getTotalParticles();
        if (total < 1 || total > fw::ParticleSystem::MAX_PARTICLES || !system->getTexture()) std::abort();
        fw::Renderer renderer;
        for (int step = 0; step < 4; ++step) {
            system->update(0.25f);
            if (system->getParticleCount() < 0 || system->getParticleCount() > total) std::abort();
        }
        system->draw(&renderer, fw::Mat4(), 0);
        if (system->getQuads().size() != static_cast<std::size_t>(system->getParticleCount()) &&
            system->getParticleCount() != 0) {
            std::abort();
        }
        renderer.render();
    }
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    fw::TextureCache::destroyInstance();
    return 0;
}
