/*
 * Translates media-type codes to display names through a hash map filled once from a constant
 * table. The table is a compile-time constant, so it is ready before the map's initializer runs.
 * Lookups never modify the map.
 */
#include "sensors/MediaTypeNames.h"

#include "QMCamera.h"

#include <iterator>
#include <unordered_map>

namespace {

// The name points to a string literal, so map entries can share it without copying or freeing.
struct MediaTypeNameRow {
    uint32_t code;
    const char* name;
};

constexpr MediaTypeNameRow kMediaTypeNames[] = {
    {CAMERA_MEDIA_TYPE_BAYGR8, "Bayer GRBG8"},
    {CAMERA_MEDIA_TYPE_BAYRG8, "Bayer RGGB8"},
    {CAMERA_MEDIA_TYPE_BAYGB8, "Bayer GBRG8"},
    {CAMERA_MEDIA_TYPE_BAYBG8, "Bayer BGGR8"},
    {CAMERA_MEDIA_TYPE_BAYGR10, "Bayer GRBG10"},
    {CAMERA_MEDIA_TYPE_BAYRG10, "Bayer RGGB10"},
    {CAMERA_MEDIA_TYPE_BAYGB10, "Bayer GBRG10"},
    {CAMERA_MEDIA_TYPE_BAYBG10, "Bayer BGGR10"},
    {CAMERA_MEDIA_TYPE_BAYGR12, "Bayer GRBG12"},
    {CAMERA_MEDIA_TYPE_BAYRG12, "Bayer RGGB12"},
    {CAMERA_MEDIA_TYPE_BAYGB12, "Bayer GBRG12"},
    {CAMERA_MEDIA_TYPE_BAYBG12, "Bayer BGGR12"},
    {CAMERA_MEDIA_TYPE_BAYGR10_PACKED, "Bayer GRBG10 Packed"},
    {CAMERA_MEDIA_TYPE_BAYRG10_PACKED, "Bayer RGGB10 Packed"},
    {CAMERA_MEDIA_TYPE_BAYGB10_PACKED, "Bayer GBRG10 Packed"},
    {CAMERA_MEDIA_TYPE_BAYBG10_PACKED, "Bayer BGGR10 Packed"},
    {CAMERA_MEDIA_TYPE_BAYGR12_PACKED, "Bayer GRBG12 Packed"},
    {CAMERA_MEDIA_TYPE_BAYRG12_PACKED, "Bayer RGGB12 Packed"},
    {CAMERA_MEDIA_TYPE_BAYGB12_PACKED, "Bayer GBRG12 Packed"},
    {CAMERA_MEDIA_TYPE_BAYBG12_PACKED, "Bayer BGGR12 Packed"},
    {CAMERA_MEDIA_TYPE_BAYGR16, "Bayer GRBG16"},
    {CAMERA_MEDIA_TYPE_BAYRG16, "Bayer RGGB16"},
    {CAMERA_MEDIA_TYPE_BAYBG16, "Bayer BGGR16"},
    {CAMERA_MEDIA_TYPE_RGB8, "RGB8"},
    {CAMERA_MEDIA_TYPE_BGR8, "BGR8"},
    {CAMERA_MEDIA_TYPE_RGBA8, "RGBA8"},
    {CAMERA_MEDIA_TYPE_BGRA8, "BGRA8"},
    {CAMERA_MEDIA_TYPE_MONO8, "Mono8"},
    {CAMERA_MEDIA_TYPE_MONO8_SIGNED, "Mono8 Signed"},
    {CAMERA_MEDIA_TYPE_MONO10, "Mono10"},
    {CAMERA_MEDIA_TYPE_MONO10_PACKED, "Mono10 Packed"},
    {CAMERA_MEDIA_TYPE_MONO12, "Mono12"},
    {CAMERA_MEDIA_TYPE_MONO12_PACKED, "Mono12 Packed"},
    {CAMERA_MEDIA_TYPE_MONO14, "Mono14"},
    {CAMERA_MEDIA_TYPE_MONO16, "Mono16"},
};
// Adding or removing a row means changing this count too, which catches an accidental edit at
// compile time.
static_assert(std::size(kMediaTypeNames) == 35);

using MediaTypeNameMapType = std::unordered_map<uint32_t, const char*>;

MediaTypeNameMapType InitMediaTypeNameMap()
{
    MediaTypeNameMapType map;
    // emplace keeps the first entry for a code, so a later row with the same code would be ignored
    // silently.
    for (const auto& row : kMediaTypeNames)
        map.emplace(row.code, row.name);
    return map;
}

// Built when the library is loaded, destroyed when it is unloaded; only read
// in between, so it needs no lock.
const MediaTypeNameMapType MediaTypeNameMap = InitMediaTypeNameMap();

} // namespace

// Never returns null, and the caller must not free the result. The map is built during static
// initialization, so initializers in other source files must not rely on this call.
const char* MediaTypeName(uint32_t code)
{
    // find is used because operator[] would insert missing codes and does not work on a const map.
    const auto it = MediaTypeNameMap.find(code);
    return it == MediaTypeNameMap.end() ? kUnknownMediaTypeName : it->second;
}
