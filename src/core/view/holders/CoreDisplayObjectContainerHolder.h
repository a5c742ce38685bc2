#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/view/holders/CoreDisplayObjectHolder.h"
#include "core/view/holders/HolderChildInfo.h"
#include "core/view/holders/HolderChildParams.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace core {

// The holder of a display container. It keeps a registry of child holders
// by instance name and builds them from HolderChildParams records: for each
// named child of its clip it makes a holder of the right class, puts it into
// the subclass's slot of that name, and remembers how the child's clicks go.
class CoreDisplayObjectContainerHolder : public CoreDisplayObjectHolder {
public:
    // Child name to record; a name may stay with no record.
    using ChildInfoLookUp = std::map<std::string, std::shared_ptr<HolderChildInfo>>;

    ~CoreDisplayObjectContainerHolder() override;
    std::string className() const override { return "CoreDisplayObjectContainerHolder"; }

    // The holder's display object when given a holder, else the object itself.
    static runtime::DisplayObjectPtr getChildFromHolder(const HolderPtr& holder);
    static runtime::DisplayObjectPtr getChildFromHolder(const runtime::DisplayObjectPtr& object) { return object; }

    // The registered child holder under the key's name; nullptr when the
    // registry has no record for it.
    HolderPtr getHolderFromChild(const HolderPtr& holder) const;
    HolderPtr getHolderFromChild(const runtime::DisplayObjectPtr& object) const;
    HolderPtr getHolderFromChild(const std::string& name) const;

    int numChildren() const;
    // Every display child goes; the registry stays as it is.
    void removeChildren();
    // Unregisters (keeping the name) and takes the object out of the display;
    // nullptr when it is not within this container.
    runtime::DisplayObjectPtr removeChild(const HolderPtr& holder);
    runtime::DisplayObjectPtr removeChild(const runtime::DisplayObjectPtr& object);
    // Registers a holder under its display name and adds its display object
    // at the index (on top when negative). A bare display object is added
    // without a registry entry.
    runtime::DisplayObjectPtr addChildAt(const HolderPtr& holder, int index);
    runtime::DisplayObjectPtr addChildAt(const runtime::DisplayObjectPtr& object, int index);
    runtime::DisplayObjectPtr addChild(const HolderPtr& holder) { return addChildAt(holder, -1); }
    runtime::DisplayObjectPtr addChild(const runtime::DisplayObjectPtr& object) { return addChildAt(object, -1); }
    runtime::DisplayObjectPtr removeChildAt(int index);
    bool contains(const HolderPtr& holder) const { return contains(getChildFromHolder(holder)); }
    bool contains(const runtime::DisplayObjectPtr& object) const;
    runtime::DisplayObjectPtr getChildByName(const std::string& name) const;
    runtime::DisplayObjectPtr getChildAt(int index) const;
    // Puts this holder's display object on top of the container when it is
    // not within it yet, or takes it out when it is.
    void addTo(runtime::DisplayObjectContainer& container);
    void removeFrom(runtime::DisplayObjectContainer& container);

    // Text-bearing subclasses (buttons) read and write a label.
    virtual std::string text() const { return ""; }
    virtual void setText(const std::string& text) {}

    // The base keys, then "text", "bg_color" and "ol_color".
    void setInfo(const nlohmann::ordered_json& info) override;
    // Stops the tweens on the display object, destroys every child holder,
    // drops the record the parent keeps, then the display object. The
    // display object stays where it is.
    void destroy() override;

    const HolderOperations& operations() const override;

    // The display object seen as a container, a timeline clip and a plain
    // drawable container; nullptr for what it is not.
    runtime::DisplayObjectContainerPtr doc;
    runtime::MovieClipPtr mc;
    runtime::SpritePtr sp;

protected:
    void setDisplayObject(runtime::DisplayObjectPtr displayObject) override;
    void dohInit() override;

    // Builds and registers the child holders the records describe, in order.
    // Each record is reset afterwards: it serves one build only.
    void setupChildren(std::vector<HolderChildParams>& list);
    void setupChildren(std::vector<HolderChildParams>&& list) { setupChildren(list); }
    // Makes and registers one child holder without placing it anywhere.
    HolderPtr makeHolder(HolderChildParams& params, runtime::DisplayObjectPtr displayObject = nullptr);
    HolderPtr makeHolder(HolderChildParams&& params, runtime::DisplayObjectPtr displayObject = nullptr) {
        return makeHolder(params, std::move(displayObject));
    }
    void setChildInfoLookup(const std::string& name, const std::shared_ptr<HolderChildInfo>& record);
    void clearChildInfoLookup(const std::string& name);
    void destroyAllChildHolders();
    // Calls fn with each registered child holder.
    virtual void applyToChildHolders(const std::function<void(CoreDisplayObjectHolder&)>& fn);
    // Calls the named operation on each child holder whose class has one that
    // declares at least as many parameters as there are arguments.
    virtual void callAllChildHolders(const std::string& operation, const HolderOperations::Args& args = {});

    const ChildInfoLookUp& childInfoLookUp() const { return _childInfoLookUp; }

    ChildInfoLookUp _childInfoLookUp;

private:
    // The class a record without one gets.
    static HolderClass defaultClass(const HolderChildParams& params, const runtime::DisplayObjectPtr& child);
    // Constructs and attaches; throws the fixed text when no display object results.
    HolderPtr build(const HolderClass& clss, const runtime::DisplayObjectPtr& child, const std::string& name);
    std::shared_ptr<CoreDisplayObjectContainerHolder> self();
};

using ContainerHolderPtr = std::shared_ptr<CoreDisplayObjectContainerHolder>;

}  // namespace core
