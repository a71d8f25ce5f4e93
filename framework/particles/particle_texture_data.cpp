// Base64 decoding and gzip/zlib inflation for particle textures embedded in property lists.
#include "framework/particles/particle_texture_data.h"

#include <zlib.h>

#include <cstdint>

namespace fw {
namespace particle_texture_data {

namespace {

// The 6-bit value of a base64 character, -1 for anything outside the alphabet.
int sextetOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

bool decodeBase64(const std::string& text, std::vector<unsigned char>& out)
{
    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') break;
        const int sextet = sextetOf(c);
        if (sextet < 0) return false;
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<unsigned char>((bits >> bitCount) & 0xFFu));
        }
    }
    return true;
}

bool looksCompressed(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 2) return false;
    if (bytes[0] == 0x1F && bytes[1] == 0x8B) return true; // gzip
    // zlib: deflate method, and the two header bytes form a multiple of 31.
    return (bytes[0] & 0x0F) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
}

bool inflateStream(const std::vector<unsigned char>& compressed, std::vector<unsigned char>& out)
{
    out.clear();
    z_stream stream{};
    // 15 window bits + 32: accept both gzip and zlib headers.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());

    unsigned char chunk[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const std::size_t produced = sizeof(chunk) - stream.avail_out;
        if (out.size() + produced > MAX_INFLATED_BYTES) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // No progress with input left means the stream is truncated.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

bool decodeImageData(const std::string& text, std::vector<unsigned char>& out)
{
    std::vector<unsigned char> decoded;
    if (!decodeBase64(text, decoded) || decoded.empty()) return false;
    if (!looksCompressed(decoded)) {
        out.swap(decoded);
        return true;
    }
    return inflateStream(decoded, out);
}

} // namespace particle_texture_data
} // namespace fw
