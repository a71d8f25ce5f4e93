// Application: the program's run loop and its launch hooks. A program derives from it,
// creates one instance and calls run(): the GL context attributes are asked for, launching is
// reported, then frames are drawn at the Director's animation interval and input is polled
// until the view closes (or SIGINT / SIGTERM asks to stop).
#pragma once

#include <string>

namespace fw {

class Director;
class GLView;

class Application
{
public:
    enum class Platform {
        OS_WINDOWS = 0,
        OS_LINUX = 1,
        OS_MAC = 2,
        OS_ANDROID = 3,
        OS_IPHONE = 4,
        OS_IPAD = 5,
    };

    enum class LanguageType {
        ENGLISH = 0,
        CHINESE,
        FRENCH,
        ITALIAN,
        GERMAN,
        SPANISH,
        DUTCH,
        RUSSIAN,
        KOREAN,
        JAPANESE,
        HUNGARIAN,
        PORTUGUESE,
        ARABIC,
        NORWEGIAN,
        POLISH,
        TURKISH,
        UKRAINIAN,
        ROMANIAN,
        BULGARIAN,
    };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The instance alive now, or null.
    static Application* getInstance();

    // Returns false to end the run before the loop starts.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Seconds per frame of the run loop; 0 or less runs unthrottled.
    virtual void setAnimationInterval(float interval) { _animationInterval = interval; }
    float getAnimationInterval() const { return _animationInterval; }
    // Called first by run(); sets GLView::setGLContextAttrs when overridden.
    virtual void initGLContextAttrs() {}

    // From the LANG / LC_ALL / LC_MESSAGES environment; English when unknown.
    virtual LanguageType getCurrentLanguage();
    // Two-letter ISO 639-1 code of the same, "en" when unknown.
    virtual const char* getCurrentLanguageCode();
    virtual Platform getTargetPlatform() { return Platform::OS_LINUX; }
    // The application's version text (empty on desktop).
    virtual std::string getVersion() { return std::string(); }
    // Opens the address with the desktop's handler; false when that fails.
    virtual bool openURL(const std::string& url);

    // Runs the program; returns its exit status (1 when launching failed or no view was set).
    int run();

    // True once SIGINT or SIGTERM arrived during run().
    static bool wasStopRequested();

private:
    void runLoop(Director* director, GLView* view);

    float _animationInterval = 1.0f / 60.0f;
    std::string _languageCode;
};

} // namespace fw
