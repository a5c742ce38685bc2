#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/view/holders/ClickInfo.h"
#include "core/view/holders/HolderOperations.h"
#include "core/view/holders/HolderSlot.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/events/Listener.h"

namespace runtime {
class Stage;
}

namespace core {

class CoreDisplayObjectContainerHolder;
class HolderChildInfo;

// Behaviour wrapped around one display object: geometry and visibility are
// forwarded to it, the holder learns when it joins or leaves the stage,
// clicks are routed to a click function or a core-bus event, and destroy()
// tears the holder down.
//
// Holders are built in two phases: construct (no virtual call happens
// there), then attach() the display object, which runs the most derived
// setDisplayObject and dohInit on the finished object. create() does both.
// Always own holders through std::shared_ptr.
class CoreDisplayObjectHolder : public std::enable_shared_from_this<CoreDisplayObjectHolder> {
public:
    CoreDisplayObjectHolder() = default;
    virtual ~CoreDisplayObjectHolder();
    CoreDisplayObjectHolder(const CoreDisplayObjectHolder&) = delete;
    CoreDisplayObjectHolder& operator=(const CoreDisplayObjectHolder&) = delete;

    // A new T(args...) attached to the display object (or, given none, to
    // the one the class makes itself, if it makes one).
    template <class T, class... A>
    static std::shared_ptr<T> create(runtime::DisplayObjectPtr displayObject, A&&... args) {
        auto holder = std::make_shared<T>(std::forward<A>(args)...);
        holder->attach(std::move(displayObject));
        return holder;
    }
    // The second phase of the build. Given nothing, the class's own display
    // object is attached; a class that makes none stays unattached.
    void attach(runtime::DisplayObjectPtr displayObject);

    virtual std::string className() const { return "CoreDisplayObjectHolder"; }
    // "[ClassName name]", for logs and record texts.
    std::string toString() const;

    // --- identity ----------------------------------------------------------
    // The explicit id when not empty, else the name.
    virtual std::string id() const;
    virtual void setId(std::string id) { _id = std::move(id); }
    // The display object's name, or the remembered name without one.
    std::string name() const;
    void setName(const std::string& name);

    // --- forwarded to the display object --------------------------------------
    runtime::Stage* stage() const;
    // The app's one stage, as the entry point recorded it.
    static runtime::Stage* mainStage();
    double x() const;
    double y() const;
    void setX(double v);
    void setY(double v);
    double scaleX() const;
    double scaleY() const;
    void setScaleX(double v);
    void setScaleY(double v);
    double alpha() const;
    void setAlpha(double v);
    double rotation() const;
    void setRotation(double v);
    virtual double width() const;
    virtual double height() const;
    void setWidth(double v);
    void setHeight(double v);
    bool visible() const;
    virtual void setVisible(bool v);

    // Forwarded to the display object; nothing without one. Registrations
    // never keep the listener's owner alive.
    void addEventListener(const std::string& type, runtime::Listener listener, bool useCapture = false,
                          int priority = 0, bool useWeakReference = true);
    void removeEventListener(const std::string& type, const runtime::Listener& listener, bool useCapture = false);

    // Applies an info object: "id", "dataId" (containers add more keys).
    virtual void setInfo(const nlohmann::ordered_json& info);
    // This holder's contribution to a form; none by default.
    virtual nlohmann::ordered_json getData() { return nullptr; }
    // Shows or hides the display object; animated subclasses use `animate`.
    virtual void show(bool visible = true, bool animate = false);
    // Stops listening for stage events and drops the display object.
    virtual void destroy();

    // The operations that callAllChildHolders can reach by name.
    virtual const HolderOperations& operations() const;

    // A named field of the subclass for a child's instance name; none here.
    virtual std::optional<HolderSlot> slot(const std::string& name) { return std::nullopt; }

    // The wrapped display object; the display tree owns it, the holder keeps
    // it until destroy().
    runtime::DisplayObjectPtr view;
    // The container holder that registered this holder as a child.
    std::weak_ptr<CoreDisplayObjectContainerHolder> parentHolder;
    // The record that the parent keeps about this holder.
    std::shared_ptr<HolderChildInfo> holderInfo;
    // Keys under which a form collects getData(); a form prefers groupId.
    std::string dataId;
    std::string groupId;

    // Whether a display name is one the display layer gave an unnamed
    // object (empty in this runtime, or beginning with "instance").
    static bool isDefaultName(const std::string& name);

protected:
    // The display object a class makes for itself when given none.
    virtual runtime::DisplayObjectPtr makeOwnDisplayObject() { return nullptr; }
    virtual void setDisplayObject(runtime::DisplayObjectPtr displayObject);
    // The set-up hook; subclasses call the base first.
    virtual void dohInit();
    virtual void onAddedToStage(runtime::Event* event = nullptr);
    virtual void onRemovedFromStage(runtime::Event* event = nullptr);
    // Routes a click of this holder to its click function or click event.
    virtual void clicked(const ClickInfo& info);

    void stopStageListening();

    std::string _id;
    std::string _name;

private:
    void handleAddedToStage(runtime::Event& e) { onAddedToStage(&e); }
    void handleRemovedFromStage(runtime::Event& e) { onRemovedFromStage(&e); }
    runtime::Listener addedListener() { return runtime::Listener::member(this, &CoreDisplayObjectHolder::handleAddedToStage); }
    runtime::Listener removedListener() { return runtime::Listener::member(this, &CoreDisplayObjectHolder::handleRemovedFromStage); }
};

using HolderPtr = std::shared_ptr<CoreDisplayObjectHolder>;

}  // namespace core
