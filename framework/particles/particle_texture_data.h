// Embedded particle textures: a particle property list may carry its image inline as base64
// text of either gzip/zlib-compressed or plain image file bytes. These helpers turn that text
// back into image file bytes; they never trust the input (bad characters, truncated streams
// and oversized output all give an empty result).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw {
namespace particle_texture_data {

// Largest inflated image accepted (guards against compression bombs).
constexpr std::size_t MAX_INFLATED_BYTES = 16u * 1024u * 1024u;

// Decodes standard base64 (whitespace and line breaks are skipped, '=' ends the data).
// Returns false for any other character outside the alphabet.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out);

// True when the bytes start with a gzip or zlib stream header.
bool looksCompressed(const std::vector<unsigned char>& bytes);

// Inflates a whole gzip or zlib stream; false when it is corrupt, truncated or too large.
bool inflateStream(const std::vector<unsigned char>& compressed, std::vector<unsigned char>& out);

// base64 text -> image file bytes, inflating when the decoded bytes are compressed.
bool decodeImageData(const std::string& text, std::vector<unsigned char>& out);

} // namespace particle_texture_data
} // namespace fw
