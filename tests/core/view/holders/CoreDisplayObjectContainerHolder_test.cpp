/*
 * Tests how container holders bind to a display tree: records describing children become holders
 * that are registered by name, fill typed slots, route clicks and are destroyed together. A
 * typical test puts a holder over a clip, hands records to setupChildren, then checks the
 * registry, the slots, the display list or the event bus. The bus and the destroy log outlive a
 * single test, so the fixture starts the bus and empties the log before the body runs and ends the
 * bus afterwards. The clock is manual and nothing here advances it, so no result depends on time.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "HolderFixture.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/HolderChildParams.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/TweenEngine.h"
#include "support/AttachedSince.h"

using core::ClickInfo;
using core::CoreDisplayObjectHolder;
using core::CoreEventDispatcher;
using core::HolderChildParams;
using core::HolderClass;
using Json = nlohmann::ordered_json;

namespace {

// Returns the message of the exception so that a test can compare the whole text. Only
// std::runtime_error is caught; an exception of another type passes through and fails the test.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // A call that does not throw yields this text, which matches none of the expected messages, so
    // a missing exception shows up as a failed comparison.
    return "(no error)";
}

// The default type is the holder with slots. Tests that need the framework operations without
// slots ask for OpenContainer instead.
template <class T = test::DialogHolder>
std::shared_ptr<T> holderOver(const runtime::DisplayObjectPtr& clip) {
    return CoreDisplayObjectHolder::create<T>(clip);
}

// The string given here is the name that the class reports later, which is how the record test can
// compare clss.name() with plain text.
const HolderClass kClickable = HolderClass::of<test::ClickableHolder>("ClickableHolder");
const HolderClass kButton = HolderClass::of<core::CoreButton>("CoreButton");

// GoogleTest builds a new fixture object for each test, so the application and the clip start
// fresh. Static state does not, which is why SetUp resets it.
class Holders : public ::testing::Test {
protected:
    void SetUp() override {
        CoreEventDispatcher::init();
        // The log is a function-local static that every counting holder appends to. Without this,
        // names from an earlier test would end up in the exact list that the cascade test
        // compares.
        test::destroyLog().clear();
    }
    // Listeners added by a test capture its local variables by reference, and those are gone once
    // the body has returned. Nothing they listen for may be dispatched between that point and this
    // call.
    void TearDown() override { CoreEventDispatcher::destroy(); }

    // Declared first, so it is built before the clip and destroyed after it. Keep that order when
    // adding members that use the application's services.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // What a test registers with the class lookup goes with it.
    testsupport::AttachedSince made;
    runtime::MovieClipPtr clip = test::fixtureClip();
};

}  // namespace

// Checks the choice of a default class when a record names none: a record with a click function
// gets a button, and otherwise the kind of display object decides between a container holder and a
// plain one.
TEST_F(Holders, ARecordWithoutAClassGetsTheDefaultForItsChild) {
    struct Case {
        const char* name;
        bool withClick;
        const char* expected;
    };
    const Case cases[] = {
        {"btn_cancel", true, "CoreButton"},                    // clickable: a button
        {"panel", false, "CoreDisplayObjectContainerHolder"},  // a container
        {"icon", false, "CoreDisplayObjectHolder"},            // anything else
    };
    for (const auto& c : cases) {
        // A new clip and holder for each case keep one case's registrations out of the next one's
        // registry.
        auto open = holderOver<test::OpenContainer>(test::fixtureClip());
        std::vector<HolderChildParams> list;
        if (c.withClick) list.emplace_back(c.name, HolderChildParams::ClassOrInfo(), [] {});
        else list.emplace_back(c.name);
        // The list is a named variable, not a temporary, because the records are inspected again
        // after the build.
        open->setupChildren(list);
        auto holder = open->getHolderFromChild(std::string(c.name));
        // ASSERT_NE leaves the test on failure, so the lines below may dereference the holder.
        ASSERT_NE(holder, nullptr) << c.name;
        EXPECT_EQ(holder->className(), c.expected) << c.name;
        EXPECT_EQ(holder->parentHolder.lock(), open) << c.name;
        // The holder and the registry share one info object, not two equal ones. A change made
        // through the holder's pointer, such as an event stored there, is therefore seen from the
        // registry too.
        EXPECT_EQ(holder->holderInfo, open->childInfoLookUp().at(c.name)) << c.name;
        // Building takes the name and the click function out of the caller's record. A caller that
        // wants the same child again has to fill in a new record.
        EXPECT_TRUE(list.front().name.empty() && !list.front().clickFunc) << "a record serves one build only";
    }
}

// Runs four records through one setupChildren call to show that the slot's own type decides what
// is stored in it: the holder for btn_ok and layer, the display object for btn_cancel and panel.
// The registry holds a holder in either case.
TEST_F(Holders, SlotsReceiveTheHolderOrTheDisplayObjectByTheirType) {
    auto dialog = holderOver(clip);
    auto onCancel = std::make_shared<core::GenericDataEvent>("CANCEL_CLICKED");
    dialog->setupChildren({HolderChildParams("btn_ok", kButton),
                           // A click event and no class: a button, but the slot gets the clip's child.
                           HolderChildParams("btn_cancel", {}, nullptr, onCancel), HolderChildParams("panel"),
                           // Not in the clip: the class makes its own container, added on top.
                           HolderChildParams("layer", HolderClass::of<core::SpriteHolder>("SpriteHolder"))});
    ASSERT_NE(dialog->btn_ok, nullptr);
    EXPECT_EQ(dialog->btn_ok->view, clip->getChildByName("btn_ok"));
    EXPECT_EQ(dialog->btn_cancel, clip->getChildByName("btn_cancel"));
    // The slot has only the display object, so the button made for it is reached through the
    // registry.
    EXPECT_EQ(dialog->getHolderFromChild(std::string("btn_cancel"))->className(), "CoreButton");
    EXPECT_EQ(dialog->panel, clip->getChildByName("panel"));
    ASSERT_NE(dialog->layer, nullptr);
    EXPECT_EQ(dialog->layer->name(), "layer");
    // The clip starts with five children at indexes 0 to 4. The created layer is appended as the
    // sixth, so it sits at index 5, which is numChildren() - 1.
    EXPECT_EQ(clip->getChildAt(clip->numChildren() - 1), dialog->layer->view);
    // Children found in the clip stay where the art put them.
    EXPECT_EQ(clip->getChildIndex(clip->getChildByName("btn_ok").get()), 0);
}

// A name for which slot() returns nothing is no error: the child is registered, and neither its
// parent nor the number of children changes.
TEST_F(Holders, AChildWithoutASlotIsRegisteredAndStaysPut) {
    auto open = holderOver<test::OpenContainer>(clip);
    auto panel = clip->getChildByName("panel");
    const int before = clip->numChildren();
    open->setupChildren({HolderChildParams("panel")});
    EXPECT_EQ(clip->numChildren(), before);
    EXPECT_EQ(panel->parent(), clip.get());
    // The registry can be searched by display object as well as by name, and both lead to the same
    // kind of holder.
    EXPECT_EQ(open->getHolderFromChild(panel)->view, panel);
}

// Pins the exact error texts, so rewording a message in the framework means changing it here too.
TEST_F(Holders, FrameworkMisuseThrowsTheFixedTexts) {
    auto dialog = holderOver(clip);
    // This record has neither a matching child nor a class. With a class, as for "layer" in the
    // slot test, the missing child would be created instead. The closing "dialog" in the text is
    // the clip's name.
    EXPECT_EQ(errorOf([&] { dialog->setupChildren({HolderChildParams("missing")}); }),
              "[ CoreDisplayObjectContainerHolder ] Expected a child object but none found named 'missing' in movieClip "
              "dialog");
    // "icon" is a shape and its slot takes only a timeline clip.
    EXPECT_EQ(errorOf([&] { dialog->setupChildren({HolderChildParams("icon")}); }), "holder child class mismatch");
    // A class given for a slot that takes a display object.
    EXPECT_EQ(errorOf([&] { dialog->setupChildren({HolderChildParams("panel", kClickable)}); }),
              "holder child class mismatch");
    EXPECT_EQ(errorOf([&] { dialog->setChildInfoLookup("x", nullptr); }), "setChildInfoLookup with null info object");
    auto child = holderOver<test::ClickableHolder>(test::box("b"));
    auto other = holderOver<test::ClickableHolder>(test::box("c"));
    // The holder named in the click must be the one that receives it. The check applies even to a
    // holder without a container, whose own click would simply go nowhere.
    EXPECT_EQ(errorOf([&] { child->clicked(ClickInfo(other)); }), "Button click passed with different holder, not allowed");
}

// Covers both forms of click function, one taking the click record and one taking no argument, and
// checks that having either keeps the click off the bus.
TEST_F(Holders, ClicksGoToTheClickFunctionWithOrWithoutTheRecord) {
    auto open = holderOver<test::OpenContainer>(clip);
    std::vector<std::string> calls;
    std::shared_ptr<CoreDisplayObjectHolder> seenButton;
    // Starts at a value that no click here carries, so a function that did not run cannot be
    // mistaken for one that received 12.
    double seenX = -1;
    open->setupChildren({HolderChildParams("btn_ok", kClickable,
                                           [&](const ClickInfo& info) {
                                               calls.push_back("with record");
                                               seenButton = info.button();
                                               seenX = info.clickX();
                                           }),
                         HolderChildParams("btn_cancel", kClickable, [&] { calls.push_back("no argument"); })});
    int busEvents = 0;
    // Listens for the generic click event, which a child without a click function or event of its
    // own would send. The count has to stay at zero.
    CoreEventDispatcher::addEventListener(core::AppEvents::GENERIC_BUTTON_CLICK,
                                          runtime::Listener::lambda([&](runtime::Event&) { ++busEvents; }));
    auto ok = std::static_pointer_cast<test::ClickableHolder>(open->getHolderFromChild(std::string("btn_ok")));
    auto cancel = std::static_pointer_cast<test::ClickableHolder>(open->getHolderFromChild(std::string("btn_cancel")));
    ok->clicked(ClickInfo(ok, 12, 34));
    cancel->clicked(ClickInfo(cancel));
    EXPECT_EQ(calls, (std::vector<std::string>{"with record", "no argument"}));
    EXPECT_EQ(seenButton, ok);
    EXPECT_EQ(seenX, 12);
    EXPECT_EQ(busEvents, 0) << "a click function takes the place of the bus";
}

// Compares a child that was given an event with one that was given none. The first dispatches the
// given object on every click; the second gets a generic event on its first click and reuses it
// afterwards.
TEST_F(Holders, ClicksGoToTheCoreBusAsOneReusedEventObject) {
    auto open = holderOver<test::OpenContainer>(clip);
    auto given = std::make_shared<core::GenericDataEvent>("TILE_CLICKED", Json{{"slug", "the-owl"}});
    open->setupChildren({HolderChildParams("btn_ok", kClickable, nullptr, given),
                         HolderChildParams("btn_cancel", kClickable)});
    std::vector<const runtime::Event*> seen;
    std::vector<double> xs;
    std::vector<std::string> slugs;
    // The values are copied while the event is being delivered. The same object carries the next
    // click's record, so reading clickInfo after all four clicks would not show 1, 2, 3 and 4.
    auto record = [&](runtime::Event& e) {
        auto& g = static_cast<core::GenericDataEvent&>(e);
        seen.push_back(&e);
        xs.push_back(g.refs.get<ClickInfo>("clickInfo")->clickX());
        slugs.push_back(g.data.value("slug", ""));
    };
    CoreEventDispatcher::addEventListener("TILE_CLICKED", runtime::Listener::lambda(record));
    CoreEventDispatcher::addEventListener(core::AppEvents::GENERIC_BUTTON_CLICK, runtime::Listener::lambda(record));
    auto ok = std::static_pointer_cast<test::ClickableHolder>(open->getHolderFromChild(std::string("btn_ok")));
    auto cancel = std::static_pointer_cast<test::ClickableHolder>(open->getHolderFromChild(std::string("btn_cancel")));
    ok->clicked(ClickInfo(ok, 1));
    ok->clicked(ClickInfo(ok, 2));
    cancel->clicked(ClickInfo(cancel, 3));
    cancel->clicked(ClickInfo(cancel, 4));
    ASSERT_EQ(seen.size(), 4u);
    // Comparing addresses shows that the object itself is dispatched, not a copy of it.
    EXPECT_EQ(seen[0], given.get());
    EXPECT_EQ(seen[1], given.get());
    EXPECT_EQ(seen[2], seen[3]) << "the generic event is made once and kept in the record";
    // The generic event was stored in the holder's info by the click, since the record for
    // btn_cancel named no event.
    EXPECT_EQ(cancel->holderInfo->clickEvent->type(), core::AppEvents::GENERIC_BUTTON_CLICK);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4}));
    // The event's own data survives both dispatches unchanged. The generic event has no slug, so
    // value() falls back to the empty string.
    EXPECT_EQ(slugs, (std::vector<std::string>{"the-owl", "the-owl", "", ""}));

    // A holder that no container registered: its click goes nowhere.
    auto loose = holderOver<test::ClickableHolder>(test::box("loose"));
    loose->clicked(ClickInfo(loose));
    EXPECT_EQ(seen.size(), 4u);
}

// Builds a tree of two levels, root over panel and icon and panel over bg, then destroys the root
// and checks order, release of the holders and what is left of the display.
TEST_F(Holders, DestroyCascadesOnceAndLeavesTheDisplayAsItIs) {
    auto root = holderOver<test::OpenContainer>(clip);
    root->setupChildren({HolderChildParams("panel", HolderClass::of<test::CountedContainer>("CountedContainer")),
                         HolderChildParams("icon", HolderClass::of<test::CountedHolder>("CountedHolder"))});
    auto panel = std::static_pointer_cast<test::CountedContainer>(root->getHolderFromChild(std::string("panel")));
    // The panel has holders of its own.
    panel->setupChildren({HolderChildParams("bg", HolderClass::of<test::CountedContainer>("CountedContainer"))});
    std::weak_ptr<CoreDisplayObjectHolder> weakPanel = panel, weakIcon = root->getHolderFromChild(std::string("icon"));
    // Drops the test's own strong reference. Otherwise the weak pointer could not expire, whatever
    // the cascade does.
    panel.reset();
    const int children = clip->numChildren();
    // Gives the clip a running tween, so that the check further down proves destroy() stops it and
    // not merely that none existed.
    app.service<runtime::TweenEngine>().to(clip, 1, runtime::TweenVars().alpha(0));

    root->destroy();
    // Children go in the reverse of their setup order, so icon comes before panel. The counting
    // holders log their name before calling the base class, which is why panel stands ahead of its
    // own child bg.
    EXPECT_EQ(test::destroyLog(), (std::vector<std::string>{"icon", "panel", "bg"}));
    EXPECT_TRUE(root->childInfoLookUp().empty());
    EXPECT_EQ(root->view, nullptr);
    EXPECT_EQ(root->doc, nullptr);
    EXPECT_EQ(clip->numChildren(), children) << "the display object keeps its children";
    EXPECT_FALSE(app.service<runtime::TweenEngine>().isTweening(clip.get()));
    EXPECT_TRUE(weakPanel.expired());
    EXPECT_TRUE(weakIcon.expired());
}

// Destroying a container must leave its registry empty. A name that turns up while the children
// are being destroyed breaks that rule and is reported as an exception.
TEST_F(Holders, ANameRegisteredDuringTheCascadeFailsTheDestroy) {
    // A child that registers a name with its parent while being destroyed.
    struct Stubborn : public core::CoreDisplayObjectHolder {
        void destroy() override {
            // The parent is still reachable at this point because the base class's destroy() has
            // not run yet. The cast holds since the only parent used here is an OpenContainer.
            if (auto parent = std::static_pointer_cast<test::OpenContainer>(parentHolder.lock()))
                parent->setChildInfoLookup("late", std::make_shared<core::HolderChildInfo>(nullptr, nullptr, nullptr, nullptr));
            CoreDisplayObjectHolder::destroy();
        }
    };
    auto root = holderOver<test::OpenContainer>(clip);
    root->setupChildren({HolderChildParams("icon", HolderClass::of<Stubborn>("Stubborn"))});
    EXPECT_EQ(errorOf([&] { root->destroy(); }), "destroyAllChildHolders failed");
}

// Follows one child out of its container and back in. Its name stays a key with a null value, and
// the holder keeps its own info, so its clicks work again after it returns.
TEST_F(Holders, RemovedChildrenKeepTheirNameWithoutARecordAndComeBackWithTheirRouting) {
    auto open = holderOver<test::OpenContainer>(clip);
    int clicks = 0;
    open->setupChildren({HolderChildParams("btn_ok", kClickable, [&] { ++clicks; })});
    auto ok = std::static_pointer_cast<test::ClickableHolder>(open->getHolderFromChild(std::string("btn_ok")));

    EXPECT_EQ(open->removeChild(ok), ok->view);
    EXPECT_EQ(ok->view->parent(), nullptr);
    // Checks for the key first, because at() throws for a missing one. A null value under an
    // existing key differs from a name that was never registered.
    EXPECT_TRUE(open->childInfoLookUp().count("btn_ok"));
    EXPECT_EQ(open->childInfoLookUp().at("btn_ok"), nullptr);
    EXPECT_EQ(open->getHolderFromChild(std::string("btn_ok")), nullptr);
    EXPECT_TRUE(ok->parentHolder.expired());
    EXPECT_EQ(open->removeChild(ok), nullptr) << "no longer within the container";

    // Adding the holder again restores its registry entry, and the child goes to the index given,
    // not to its former place.
    open->addChildAt(ok, 0);
    EXPECT_EQ(clip->getChildAt(0), ok->view);
    EXPECT_EQ(open->getHolderFromChild(std::string("btn_ok")), ok);
    ok->clicked(ClickInfo(ok));
    EXPECT_EQ(clicks, 1);
}

// makeHolder only creates and registers. Placing the view in a display list is left to the caller,
// so neither the art nor the holder has a parent afterwards.
TEST_F(Holders, MakeHolderRegistersWithoutPlacingAnything) {
    auto open = holderOver<test::OpenContainer>(runtime::Sprite::create());
    auto art = test::box("");
    HolderChildParams params("made", kClickable);
    auto made = open->makeHolder(params, art);
    EXPECT_EQ(made->view, art);
    EXPECT_EQ(art->name(), "made");
    EXPECT_EQ(art->parent(), nullptr);
    EXPECT_TRUE(made->parentHolder.expired());
    EXPECT_EQ(open->getHolderFromChild(std::string("made")), made);
    // Unlike setupChildren, which empties the records it consumes, makeHolder leaves the name in
    // place.
    EXPECT_EQ(params.name, "made") << "the record is not reset";

    // Without a display object the class makes its own, named by the record.
    HolderChildParams own("", HolderClass::of<core::SpriteHolder>("SpriteHolder"));
    auto sprite = open->makeHolder(own);
    ASSERT_NE(sprite->view, nullptr);
    EXPECT_EQ(open->getHolderFromChild(sprite->view), sprite);
}

// Checks how setInfo settles the object's name and id, then how it applies colours to the parts of
// a background.
TEST_F(Holders, SetInfoNamesUnnamedObjectsAndTintsTheBackground) {
    struct Case {
        const char* initialName;
        Json info;
        const char* name;
        const char* id;
    };
    const Case cases[] = {
        {"instance12", {{"id", "btn_play"}}, "btn_play", "btn_play"},
        {"", {{"id", "btn_play"}}, "btn_play", "btn_play"},
        {"btn_art", {{"id", "btn_play"}}, "btn_art", "btn_play"},  // a name from the art stays
        {"btn_art", Json::object(), "btn_art", "btn_art"},
    };
    for (const auto& c : cases) {
        // An "instance12" style name counts as unnamed and gives way to the id from the info, just
        // as an empty name does. Without an id in the info, id() returns the object's name, as in
        // the last case.
        auto h = holderOver<core::CoreDisplayObjectContainerHolder>(test::box(c.initialName));
        h->setInfo(c.info);
        EXPECT_EQ(h->view->name(), c.name) << c.initialName;
        EXPECT_EQ(h->id(), c.id) << c.initialName;
    }

    auto panel = holderOver<core::CoreDisplayObjectContainerHolder>(clip->getChildByName("panel"));
    panel->setInfo({{"dataId", "email"}, {"bg_color", "FF8800"}, {"ol_color", "112233"}});
    EXPECT_EQ(panel->dataId, "email");
    auto bg = std::static_pointer_cast<runtime::Sprite>(panel->getChildByName("bg"));
    // Colours arrive as hex text, so "FF8800" becomes 0xFF8800. They go to the inner "bg" and
    // "outline"; tinting the outer "bg" as well would colour both parts twice, so it has to stay
    // untouched.
    EXPECT_EQ(bg->getChildByName("bg")->colorTransform().color(), 0xFF8800u);
    EXPECT_EQ(bg->getChildByName("outline")->colorTransform().color(), 0x112233u);
    EXPECT_TRUE(bg->colorTransform().isIdentity());

    // A second setInfo replaces the first instead of merging with it: values left out here, the
    // outline colour and dataId, are cleared.
    panel->setInfo({{"bg_color", "00AA00"}});
    EXPECT_FALSE(bg->getChildByName("outline")->visible()) << "no outline colour: the outline goes";
    EXPECT_EQ(panel->dataId, "");

    // A "bg" without an inner "bg" is tinted itself.
    auto flat = runtime::Sprite::create();
    flat->addChild(test::box("bg"));
    auto flatHolder = holderOver<core::CoreDisplayObjectContainerHolder>(flat);
    flatHolder->setInfo({{"bg_color", "0000FF"}});
    EXPECT_EQ(flat->getChildByName("bg")->colorTransform().color(), 0x0000FFu);
}

// Checks how a record interprets its second argument: a class, a class id or an info object. An id
// that cannot be resolved gives an empty class or a null icon instead of an exception.
TEST_F(Holders, ParameterRecordsReadTheirOptionalValue) {
    core::ClassLookup::registerSymbol("ICON_STAR", "StarIconMC");
    struct Case {
        const char* what;
        HolderChildParams params;
        const char* clss;
        Json info;
    };
    Case cases[] = {
        {"nothing", HolderChildParams("a"), "", nullptr},
        {"a class", HolderChildParams("a", kButton), "CoreButton", nullptr},
        {"a class id", HolderChildParams("a", "MCButton"), "MCButton", nullptr},
        {"an unknown id", HolderChildParams("a", "NoSuchClass"), "", nullptr},
        {"info with clss", HolderChildParams("a", Json{{"clss", "CoreButton"}, {"text", "Go"}}), "CoreButton",
         Json{{"clss", "CoreButton"}, {"text", "Go"}}},
        {"info with an empty clss", HolderChildParams("a", Json{{"clss", ""}, {"text", "Go"}}), "",
         Json{{"clss", ""}, {"text", "Go"}}},
        {"an object without clss is dropped", HolderChildParams("a", Json{{"text", "Go"}}), "", nullptr},
        {"an icon id becomes its art", HolderChildParams("a", Json{{"clss", ""}, {"icon", "ICON_STAR"}}), "",
         Json{{"clss", ""}, {"icon", "StarIconMC"}}},
        {"an unknown icon becomes none", HolderChildParams("a", Json{{"clss", ""}, {"icon", "ICON_NONE"}}), "",
         Json{{"clss", ""}, {"icon", nullptr}}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.params.clss.name(), c.clss) << c.what;
        // An info that is not set reads as JSON null, which is what the nullptr entries in the
        // table stand for.
        EXPECT_EQ(c.params.info.value_or(nullptr), c.info) << c.what;
    }
}

// Calls an operation by name on all children at once. A child takes part only if it has the
// operation with room for the arguments passed; the others are skipped without an error.
TEST_F(Holders, NamedOperationsReachTheChildrenThatDeclareEnoughParameters) {
    auto open = holderOver<test::OpenContainer>(clip);
    open->setupChildren({HolderChildParams("btn_ok", kButton), HolderChildParams("panel"), HolderChildParams("icon")});
    open->callAllChildHolders("show", {false});
    EXPECT_FALSE(clip->getChildByName("btn_ok")->visible());
    EXPECT_FALSE(clip->getChildByName("icon")->visible());
    // "setSelected" is a button's; the others have no such operation.
    open->callAllChildHolders("setSelected", {true});
    EXPECT_TRUE(std::static_pointer_cast<core::CoreButton>(open->getHolderFromChild(std::string("btn_ok")))->selected());
    // Too many arguments for "show": nobody is called.
    open->callAllChildHolders("show", {true, false, 3});
    // The panel was hidden by the first call. Had the call with three arguments reached it, its
    // leading true would have made it visible again.
    EXPECT_FALSE(clip->getChildByName("panel")->visible());
}

// Checks that a holder hears about stage changes from the moment it is created. One made off the
// stage hears "added" first; one made over an object already on the stage hears "removed" first,
// with no catch-up call.
TEST_F(Holders, StageHooksAlternateFromTheStateAtAttachment) {
    struct Hooks : public core::CoreDisplayObjectHolder {
        std::vector<std::string> log;
        void onAddedToStage(runtime::Event* e) override {
            CoreDisplayObjectHolder::onAddedToStage(e);
            log.push_back("added");
        }
        void onRemovedFromStage(runtime::Event* e) override {
            CoreDisplayObjectHolder::onRemovedFromStage(e);
            log.push_back("removed");
        }
    };
    auto& stage = *app.stage();
    auto off = test::box("off");
    auto offHolder = holderOver<Hooks>(off);
    stage.addChild(off);
    stage.removeChild(off.get());
    stage.addChild(off);
    EXPECT_EQ(offHolder->log, (std::vector<std::string>{"added", "removed", "added"}));

    auto on = test::box("on");
    stage.addChild(on);
    auto onHolder = holderOver<Hooks>(on);
    stage.removeChild(on.get());
    stage.addChild(on);
    EXPECT_EQ(onHolder->log, (std::vector<std::string>{"removed", "added"}));

    // The registrations never keep the holder alive.
    std::weak_ptr<Hooks> gone = offHolder;
    offHolder.reset();
    EXPECT_TRUE(gone.expired());
    // Takes the object off the stage once more after its holder is gone, so the removal has to
    // cope with a registration whose holder no longer exists.
    stage.removeChild(off.get());
}
