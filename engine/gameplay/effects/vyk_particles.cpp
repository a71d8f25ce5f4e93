// The engine's particle system: extra keys of the particle list and following a node.
#include "engine/gameplay/effects/vyk_particles.h"

#include <strings.h>

#include "engine/core/data/number_readers.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"

namespace {

constexpr float radiansPerDegree = 0.017453292f;

// Sets map[key] to value, replacing an entry whose key equals key without regard to case.
void overrideNoCase(fw::ValueMap& map, const std::string& key, const fw::Value& value)
{
    for (auto& entry : map) {
        if (strcasecmp(entry.first.c_str(), key.c_str()) == 0) {
            entry.second = value;
            return;
        }
    }
    map[key] = value;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The flag set or cleared by a boolean key of the list; untouched when the key is absent.
void readFlag(const fw::ValueMap& dictionary, const char* key, std::uint32_t flag, std::uint32_t& flags)
{
    const auto found = dictionary.find(key);
    if (found == dictionary.end()) return;
    if (found->second.asBool())
        flags |= flag;
    else
        flags &= ~flag;
}

// node's position in the world (through its parent, when it has one).
fw::Vec2 worldPositionOf(fw::Node* node)
{
    fw::Node* parent = node->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

vyk_Particles* vyk_Particles::create(const std::string& file, std::uint32_t slotNumber, fw::Node* followed,
                                     const fw::ValueMap* overrides)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    if (file.empty() || !files->isFileExist(file)) {
        fw::log("Particle file %s not found", file.c_str());
        return nullptr;
    }
    const std::string fullPath = files->fullPathForFilename(file);
    fw::ValueMap dictionary = files->getValueMapFromFile(fullPath);
    if (dictionary.empty()) {
        fw::log("Particle file %s is empty or unreadable", file.c_str());
        return nullptr;
    }
    if (overrides != nullptr) {
        for (const auto& entry : *overrides)
            overrideNoCase(dictionary, entry.first, entry.second);
    }
    auto* system = new vyk_Particles();
    system->_slotNumber = slotNumber;
    if (!system->initWithDictionary(dictionary, folderOf(fullPath))) {
        system->release();
        return nullptr;
    }
    system->SetFollowedNode(followed);
    system->setPositionType(PositionType::GROUPED);
    system->autorelease();
    return system;
}

vyk_Particles::~vyk_Particles()
{
    if (_followed != nullptr) _followed->release();
}

void vyk_Particles::SetFollowedNode(fw::Node* node)
{
    if (node == _followed) return;
    if (node != nullptr) node->retain();
    if (_followed != nullptr) _followed->release();
    _followed = node;
}

bool vyk_Particles::initWithDictionary(fw::ValueMap& dictionary, const std::string& dirname)
{
    const auto offsetX = dictionary.find("emitterx");
    if (offsetX != dictionary.end()) vykcom_ReadFloat(offsetX->second, _emitterOffset.x, "emitterx");
    const auto offsetY = dictionary.find("emittery");
    if (offsetY != dictionary.end()) vykcom_ReadFloat(offsetY->second, _emitterOffset.y, "emittery");
    readFlag(dictionary, "flwvis", FollowVisibility, _followFlags);
    readFlag(dictionary, "flwrot", FollowRotation, _followFlags);
    readFlag(dictionary, "flwrot!ang", FollowAngle, _followFlags);
    readFlag(dictionary, "flwrot!grav", FollowGravity, _followFlags);
    const bool read = fw::ParticleSystemQuad::initWithDictionary(dictionary, dirname);
    _fileOffset = _emitterOffset;
    _fileAngle = getAngle();
    _fileGravity = GetGravity();
    return read;
}

void vyk_Particles::update(float dt)
{
    UpdateFollow();
    fw::ParticleSystemQuad::update(dt);
}

void vyk_Particles::AddEmitterOffset(const fw::Vec2& offset)
{
    _emitterOffset = _emitterOffset + offset;
    _fileOffset = _fileOffset + offset;
}

fw::Vec2 vyk_Particles::GetGravity() const
{
    return getEmitterMode() == Mode::GRAVITY ? getGravity() : fw::Vec2::ZERO;
}

void vyk_Particles::SetGravity(const fw::Vec2& gravity)
{
    if (getEmitterMode() == Mode::GRAVITY) setGravity(gravity);
}

void vyk_Particles::PlaceAtNode(fw::Node* node)
{
    if (node == nullptr) return;
    // Beside the node under the same parent, the node's own position is the place: the way
    // through world space and back would only return it, at the cost of an inverse matrix.
    if (getParent() == node->getParent()) {
        setPosition(node->getPosition() + _emitterOffset);
        return;
    }
    fw::Vec2 position = worldPositionOf(node);
    if (getParent() != nullptr) position = getParent()->convertToNodeSpace(position);
    setPosition(position + _emitterOffset);
}

void vyk_Particles::UpdateFollow()
{
    if (_followed == nullptr) return;
    if (isRunning() && !_followed->isRunning()) {
        SetFollowedNode(nullptr);
        stopSystem();
        return;
    }
    if ((_followFlags & FollowVisibility) != 0) FollowVisibilityOf(_followed);
    if ((_followFlags & FollowRotation) != 0) FollowRotationOf(_followed->getRotation());
    PlaceAtNode(_followed);
}

void vyk_Particles::FollowVisibilityOf(fw::Node* node)
{
    const bool shown = node->isVisible();
    if (shown == isVisible()) return;
    if (shown) {
        // Shown again: emit and show at once, with whatever particles still live.
        resumeEmissions();
        setVisible(true);
        return;
    }
    // Hidden: stop emitting; the system hides once its last particle has died.
    pauseEmissions();
    if (getParticleCount() == 0) {
        setVisible(false);
        resumeEmissions();
    }
}

void vyk_Particles::FollowRotationOf(float degrees)
{
    // Live particles keep their places while the system turns under them.
    const float turn = (degrees - getRotation()) * radiansPerDegree;
    if (turn != 0.0f) {
        for (int i = 0; i < _particleCount; ++i) {
            fw::Particle& particle = _particles[static_cast<std::size_t>(i)];
            particle.pos = particle.pos.rotateByAngle(fw::Vec2::ZERO, turn);
        }
    }
    _emitterOffset = _fileOffset.rotateByAngle(fw::Vec2::ZERO, -degrees * radiansPerDegree);
    // New particles fly in the system's own frame, which turns with the node: the emission
    // angle and gravity that follow the node keep their values from the file, and those that
    // do not are turned back by the node's rotation, so that they keep their world direction.
    const bool angleFollows = (_followFlags & FollowAngle) != 0;
    setAngle(angleFollows ? _fileAngle : _fileAngle + degrees);
    if (getEmitterMode() == Mode::GRAVITY) {
        const bool gravityFollows = (_followFlags & FollowGravity) != 0;
        setGravity(gravityFollows ? _fileGravity
                                  : _fileGravity.rotateByAngle(fw::Vec2::ZERO, degrees * radiansPerDegree));
    }
    setRotation(degrees);
}
