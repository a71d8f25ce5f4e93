// Drives the two readers of short texts that make scene pieces: the movie text
// ("armature,animation;...") and the Widget row's text ("kind@image;image;..."). The first
// byte picks the reader, the rest is the text. Besides staying inside their input, the
// readers keep the promises checked here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/scene/movie_text.h"
#include "engine/gameplay/effects/button_widget.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/ui/button.h"

namespace {

void check(bool promise)
{
    if (!promise) std::abort();
}

bool isPiece(const std::string& piece)
{
    return !piece.empty() && piece.find_first_of(";,") == std::string::npos;
}

// Every item names an armature; names and animations are whole pieces; the items written
// back in the text form read as the same items.
void fuzzMovieText(const std::string& text)
{
    const std::vector<vyk_MovieItem> items = vykcom_ParseMovieText(text);
    std::string written;
    for (const vyk_MovieItem& item : items) {
        check(isPiece(item.armature));
        written += item.armature;
        for (const std::string& animation : item.animations) {
            check(isPiece(animation));
            written += "," + animation;
        }
        written += ";";
    }
    const std::vector<vyk_MovieItem> again = vykcom_ParseMovieText(written);
    check(again.size() == items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        check(again[k].armature == items[k].armature);
        check(again[k].animations == items[k].animations);
    }
}

// The images each factory call was handed.
std::vector<std::vector<std::string>>& factoryCalls()
{
    static std::vector<std::vector<std::string>> calls;
    return calls;
}

void installRecordingFactories()
{
    static bool done = false;
    if (done) return;
    done = true;
    fw::setLogSink([](const std::string&) {});
    vykcom_ButtonFactories factories;
    factories.button = [](const std::string& normal, const std::string& pressed, const std::string& disabled,
                          int) -> fw::ui::Widget* {
        factoryCalls().push_back({normal, pressed, disabled});
        return fw::ui::Button::create();
    };
    factories.confirmButton = [](const std::string& confirm, const std::string& normal, const std::string& pressed,
                                 const std::string& disabled, int) -> fw::ui::Widget* {
        factoryCalls().push_back({confirm, normal, pressed, disabled});
        return fw::ui::Button::create();
    };
    vykcom_SetButtonFactories(factories);
}

// A widget is made only through one factory call; the images handed on are pieces of the
// text after "@" (no separators in them), a plain button's first image and a confirm
// button's first two are never empty.
void fuzzWidgetText(const std::string& text)
{
    installRecordingFactories();
    factoryCalls().clear();
    fw::ui::Widget* widget = vykcom_CreateButtonWidget(text, nullptr);
    check(factoryCalls().size() <= 1);
    if (widget != nullptr) check(factoryCalls().size() == 1);
    if (!factoryCalls().empty()) {
        const std::vector<std::string>& images = factoryCalls().front();
        const std::size_t at = text.find('@');
        check(at != std::string::npos);
        for (const std::string& image : images) {
            check(image.find_first_of(";@") == std::string::npos);
            check(image.empty() || text.find(image, at) != std::string::npos);
        }
        check(!images[0].empty());
        if (images.size() == 4) check(!images[1].empty());
    }
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        fuzzMovieText(text);
    else
        fuzzWidgetText(text);
    return 0;
}
