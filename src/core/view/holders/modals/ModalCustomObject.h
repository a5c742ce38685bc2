#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/models/data/ModalData.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

namespace runtime {
class TextField;
}
namespace story {
class ScrollingSprite;
}

namespace runtime {
class Tween;
}

namespace core {

class ModalDialog;
class CacheLoader;

// The base of a dialog's own widget: it may rewrite or consume a tapped button id before the dispatch
// acts (checkButtons, "" consumes), name a dialog to show instead of closing, and finish its set-up
// once the whole dialog stands.
class ModalCustomObject : public CoreDisplayObjectContainerHolder {
public:
    using Json = nlohmann::ordered_json;
    using StaticInit = std::function<void(const ModalData&)>;

    std::string className() const override { return "ModalCustomObject"; }

    // The nearest dialog among the holder's ancestors.
    std::shared_ptr<ModalDialog> parentModal() const;
    virtual void postModalSetup(const std::shared_ptr<ModalDialog>& dialog) {}
    // The value under the key when the map has it (even false, 0 or ""), else the default.
    static Json getDataByKey(const Json& map, const std::string& key, const Json& def);
    virtual std::string closeModalOverrideId() const { return ""; }
    virtual std::string checkButtons(const std::string& bttnId) { return bttnId; }

    // Class-level preparation some widgets need before the dialog's texts are set.
    static void registerStaticInit(const std::string& classId, StaticInit fn);
    static void runStaticInit(const std::string& classId, const ModalData& record);

protected:
    std::weak_ptr<ModalDialog> _dialog;
};

// Hosts several custom objects; a tap goes to them in order until one rewrites it.
class ModalCustomObjectGroup : public ModalCustomObject {
public:
    std::string className() const override { return "ModalCustomObjectGroup"; }
    void setInfo(const Json& info) override;
    Json getData() override;
    std::string checkButtons(const std::string& bttnId) override;
    void postModalSetup(const std::shared_ptr<ModalDialog>& dialog) override;

private:
    std::vector<std::string> _childIds;
};

// A fixed window onto content that may be taller, dragged with a finger. The view size comes from
// "overlay", else "panelMask" (which also asks for fading edges), else "container", whose first child
// is the content; "fltr" is decoration that takes no taps.
class ClipScroller : public ModalCustomObject {
public:
    using ScrollCallback = std::function<void(double top, double bottom)>;
    std::string className() const override { return "ClipScroller"; }
    void setContents(const runtime::DisplayObjectPtr& content, double height = 0, ScrollCallback callback = nullptr);
    runtime::DisplayObjectPtr getContents() const { return _content; }
    void scrollToBottom();
    double contSrY() const;
    void setContSrY(double value);
    double viewWidth() const { return _viewWidth; }
    double viewHeight() const { return _viewHeight; }
    void destroy() override;

protected:
    void dohInit() override;

    std::shared_ptr<story::ScrollingSprite> _scroll;
    runtime::DisplayObjectPtr _content;
    double _viewWidth = 0, _viewHeight = 0;
};

// A scrolling text field: the scroller's content; every new text measures the range again.
class TextFieldScroller : public ClipScroller {
public:
    std::string className() const override { return "TextFieldScroller"; }
    void setText(const std::string& text) override;
    void setHtmlText(const std::string& html);
    void setFieldText(const std::string& text, int styleIndex = 4);
    std::shared_ptr<runtime::TextField> field() const { return _field; }
    void destroy() override;

protected:
    void dohInit() override;

private:
    void refresh();
    std::shared_ptr<runtime::TextField> _field;
};

// Loads a server text page by its slug each time its dialog enters the stage.
class TextFieldLoader : public CoreDisplayObjectContainerHolder {
public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* LOAD_EVENT_PREFIX = "getgenericcontent";
    std::string className() const override { return "TextFieldLoader"; }
    void setInfo(const Json& info) override;
    void destroy() override;
    bool loaded() const { return _loaded; }
    const std::string& loadEvent() const { return _loadEvent; }
    // Shows the page of a load event.
    void onTextloaded(runtime::Event& event);

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    void startLoading();
    void stopListening();
    void onNetworkStatus(runtime::Event& event);

    std::shared_ptr<TextFieldScroller> _scroller;
    std::string _slug;
    std::string _loadEvent;
    bool _loaded = false;
    bool _waiting = false;
    bool _networkListening = false;
};

// Pictures in the slots "image_0", "image_1", ...: each loads through the media cache, is centred on its
// slot, may be followed by an animation and may become a button.
class ImageAnimLoader : public ModalCustomObject {
public:
    std::string className() const override { return "ImageAnimLoader"; }
    void setInfo(const Json& info) override;
    void destroy() override;
    std::size_t slotCount() const { return _slots.size(); }

protected:
    void dohInit() override;

private:
    void loaded(std::size_t index);
    void removeLoadingAnim(std::size_t index);
    struct Slot {
        std::shared_ptr<runtime::DisplayObjectContainer> clip;
        std::shared_ptr<CacheLoader> loader;
        std::shared_ptr<CoreDisplayObjectHolder> button;
    };
    std::vector<Slot> _slots;
    Json _buttonIds = Json::array(), _animations = Json::array();
    bool _destroyed = false;
};

// The backdrop of the loading indicator's message, drawn around "text_0" and the spinner "bttn_0".
class LoaderMessage : public ModalCustomObject {
public:
    std::string className() const override { return "LoaderMessage"; }
    void setInfo(const Json& info) override { _info = info; ModalCustomObject::setInfo(info); }
    void postModalSetup(const std::shared_ptr<ModalDialog>& dialog) override;

private:
    Json _info;
};

// A voice prompt that plays after a delay and repeats; any tap on the dialog silences it.
class ModalAudioPrompt : public ModalCustomObject {
public:
    static bool promptAudioPlayed;
    std::string className() const override { return "ModalAudioPrompt"; }
    void setInfo(const Json& info) override;
    std::string checkButtons(const std::string& bttnId) override;
    void destroy() override;
    // Plays the prompt once (tests may replace it).
    std::function<void(const std::string&)> play;

private:
    void start();
    void stop();
    std::string _url;
    int _repeatsLeft = 0;
    bool _forever = false;
    double _repeatDelay = 1;
    std::shared_ptr<runtime::Tween> _pending;
};

}  // namespace core
