// Pass: reading a "pass" namespace (shader, uniforms, samplers, render state) and binding it.
#include "framework/render/pass.h"

#include "framework/base/file_utils.h"
#include "framework/base/geometry.h"
#include "framework/base/log.h"
#include "framework/base/vec3.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/properties.h"
#include "framework/render/technique.h"
#include "framework/render/texture_cache.h"

#include <cstring>
#include <strings.h>

namespace fw {

namespace {

// Sampler textures go to units 1 up to this one; unit 0 is the drawn node's own texture.
constexpr int LAST_SAMPLER_UNIT = 3;

// Case does not matter. On an unknown word, out keeps the value it came in with, so the caller's
// setting stands when the line is ignored.
bool readWrap(const char* text, GLuint& out)
{
    if (strcasecmp(text, "REPEAT") == 0)
        out = GL_REPEAT;
    else if (strcasecmp(text, "CLAMP_TO_EDGE") == 0)
        out = GL_CLAMP_TO_EDGE;
    else if (strcasecmp(text, "MIRRORED_REPEAT") == 0)
        out = GL_MIRRORED_REPEAT;
    else
        return false;
    return true;
}

// Mipmap filters read as the filter they start with: textures here have no mipmaps, and
// a mipmap filter on a texture without them samples as black.
bool readFilter(const char* text, bool minifying, GLuint& out, bool& droppedMipmap)
{
    droppedMipmap = false;
    if (strcasecmp(text, "NEAREST") == 0) {
        out = GL_NEAREST;
    } else if (strcasecmp(text, "LINEAR") == 0) {
        out = GL_LINEAR;
    } else if (minifying && (strcasecmp(text, "NEAREST_MIPMAP_NEAREST") == 0 ||
                             strcasecmp(text, "NEAREST_MIPMAP_LINEAR") == 0)) {
        // The word before MIPMAP picks the filter within one image, and that part survives:
        // NEAREST_MIPMAP_LINEAR gives GL_NEAREST, LINEAR_MIPMAP_NEAREST gives GL_LINEAR.
        out = GL_NEAREST;
        droppedMipmap = true;
    } else if (minifying && (strcasecmp(text, "LINEAR_MIPMAP_NEAREST") == 0 ||
                             strcasecmp(text, "LINEAR_MIPMAP_LINEAR") == 0)) {
        out = GL_LINEAR;
        droppedMipmap = true;
    } else {
        // A mipmap filter given for magnification also ends here, since GL takes those only for
        // minification. out is left as it was.
        return false;
    }
    return true;
}

} // namespace

// Walks the child namespaces in file order and stops at the first bad one. The pass comes back
// autoreleased, so the technique has to retain it to keep it.
Pass* Pass::createWithProperties(Technique* technique, Properties* passProperties)
{
    auto* pass = new Pass();
    pass->_parent = technique;
    // The walk uses a cursor stored in the properties, so it is set back in case they were walked
    // before.
    passProperties->rewind();
    bool ok = true;
    while (Properties* space = passProperties->getNextNamespace()) {
        if (std::strcmp(space->getNamespace(), "shader") == 0) {
            // readShader sets _programState as soon as the program is built, so a non-null value
            // here means an earlier shader namespace was read. Reading a second one would
            // overwrite the retained pointer and leak it.
            if (pass->_programState) {
                log("Material: pass \"%s\" has more than one shader", passProperties->getId());
                ok = false;
                break;
            }
            if (!pass->readShader(space)) {
                ok = false;
                break;
            }
        } else if (std::strcmp(space->getNamespace(), "renderState") == 0) {
            pass->readStateBlock(space);
        } else {
            log("Material: \"%s\" is not a namespace of a pass", space->getNamespace());
            ok = false;
            break;
        }
    }
    if (!ok) {
        // The destructor also gives back a program state that readShader made before it failed,
        // for instance on a bad sampler.
        pass->release();
        return nullptr;
    }
    pass->autorelease();
    return pass;
}

Pass::~Pass() { safeRelease(_programState); }

// The cast relies on createWithProperties having stored a Technique as the parent.
Technique* Pass::getTechnique() const { return static_cast<Technique*>(_parent); }

// Builds the program first, because the uniforms and samplers read afterwards are stored in its
// state. On false, _programState may already be set; createWithProperties then releases the whole
// pass.
bool Pass::readShader(Properties* shader)
{
    const char* vertexFile = shader->getString("vertexShader");
    const char* fragmentFile = shader->getString("fragmentShader");
    if (!vertexFile || !fragmentFile) {
        log("Material: a shader needs both vertexShader and fragmentShader");
        return false;
    }
    const std::string vertexSource = FileUtils::getInstance()->getStringFromFile(vertexFile);
    const std::string fragmentSource = FileUtils::getInstance()->getStringFromFile(fragmentFile);
    // An empty string stands for both a missing and an empty file, so the two share one message,
    // which names the vertex file first when both fail.
    if (vertexSource.empty() || fragmentSource.empty()) {
        log("Material: shader file \"%s\" is missing or empty", vertexSource.empty() ? vertexFile : fragmentFile);
        return false;
    }
    GLProgram* program = GLProgram::createWithByteArrays(vertexSource.c_str(), fragmentSource.c_str());
    if (!program) {
        log("Material: the program of \"%s\" and \"%s\" cannot be built", vertexFile, fragmentFile);
        return false;
    }
    _programState = GLProgramState::create(program);
    // The pass keeps its own reference, given back in the destructor.
    _programState->retain();

    shader->rewind();
    while (const char* name = shader->getNextProperty()) {
        // These two pairs are file names already used above; without the skip they would be logged
        // as bad uniforms.
        if (std::strcmp(name, "vertexShader") == 0 || std::strcmp(name, "fragmentShader") == 0) continue;
        // The type follows from how many numbers the value holds: "0.5" is a NUMBER and sets a
        // float, "1, 0, 0" is a VECTOR3 and sets a Vec3.
        switch (shader->getType()) {
        case Properties::Type::NUMBER:
            _programState->setUniformFloat(name, shader->getFloat());
            break;
        case Properties::Type::VECTOR2: {
            Vec2 value;
            // A null name means the pair the walk is standing on, which saves a lookup by name.
            shader->getVec2(nullptr, &value);
            _programState->setUniformVec2(name, value);
            break;
        }
        case Properties::Type::VECTOR3: {
            Vec3 value;
            shader->getVec3(nullptr, &value);
            _programState->setUniformVec3(name, value);
            break;
        }
        case Properties::Type::VECTOR4: {
            Vec4 value;
            shader->getVec4(nullptr, &value);
            _programState->setUniformVec4(name, value);
            break;
        }
        // Sixteen numbers (MATRIX) land here too, as does plain text. Such a pair is logged and
        // skipped without failing the pass.
        default:
            log("Material: uniform \"%s = %s\" is not one to four numbers; ignored", name, shader->getString());
            break;
        }
    }

    int unit = 1;
    while (Properties* space = shader->getNextNamespace()) {
        if (std::strcmp(space->getNamespace(), "sampler") != 0) {
            log("Material: \"%s\" is not a namespace of a shader", space->getNamespace());
            return false;
        }
        // With a limit of 3, the first three samplers take units 1, 2 and 3; at the fourth, unit
        // is 4 and it is skipped. The loop goes on, so a wrong namespace after it is still
        // reported and fails the shader.
        if (unit > LAST_SAMPLER_UNIT) {
            log("Material: sampler \"%s\" is more than a shader can have (%d); ignored", space->getId(),
                LAST_SAMPLER_UNIT);
            continue;
        }
        if (!readSampler(space, unit)) return false;
        ++unit;
    }
    return true;
}

bool Pass::readSampler(Properties* sampler, int unit)
{
    const char* uniform = sampler->getId();
    const char* path = sampler->getString("path");
    // The namespace's id doubles as the uniform's name: "sampler u_mask" feeds u_mask.
    if (uniform[0] == '\0') {
        log("Material: a sampler needs the name of its uniform");
        return false;
    }
    if (!path || path[0] == '\0') {
        log("Material: sampler \"%s\" has no path", uniform);
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) {
        log("Material: sampler \"%s\" cannot load \"%s\"", uniform, path);
        return false;
    }

    // Starting from the texture's present parameters means that a setting the file leaves out
    // stays as it is.
    Texture2D::TexParams params = texture->getTexParameters();
    sampler->rewind();
    while (const char* name = sampler->getNextProperty()) {
        const char* value = sampler->getString();
        bool known = true;
        // Declared inside the loop so that a filter reduced on one line is not reported again for
        // the next.
        bool droppedMipmap = false;
        if (std::strcmp(name, "path") == 0)
            continue;
        else if (std::strcmp(name, "wrapS") == 0)
            known = readWrap(value, params.wrapS);
        else if (std::strcmp(name, "wrapT") == 0)
            known = readWrap(value, params.wrapT);
        else if (std::strcmp(name, "minFilter") == 0)
            known = readFilter(value, true, params.minFilter, droppedMipmap);
        else if (std::strcmp(name, "magFilter") == 0)
            known = readFilter(value, false, params.magFilter, droppedMipmap);
        else if (std::strcmp(name, "mipmap") == 0)
            droppedMipmap = sampler->getBool();
        else
            known = false;
        // Unlike a missing path or texture, an unknown setting is only logged, and the sampler
        // stays usable.
        if (!known) log("Material: sampler \"%s\": \"%s = %s\" is not known; ignored", uniform, name, value);
        if (droppedMipmap) log("Material: sampler \"%s\": textures have no mipmaps; \"%s\" filters without", uniform, name);
    }
    texture->setTexParameters(params);
    _programState->setUniformTexture(uniform, texture, unit);
    return true;
}

// Without a program state only the render state is applied, so the drawer must have put its own
// program in use.
void Pass::bind(const Mat4& modelView)
{
    if (_programState) _programState->apply(modelView);
    bindStateBlock();
}

} // namespace fw
