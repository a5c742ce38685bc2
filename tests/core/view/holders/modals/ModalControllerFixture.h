/*
 * Runs a real ModalController whose questions are answered from plain fields and whose outgoing
 * effects land in lists. SetUp installs the fake roles first, then the dispatcher, the copy tables
 * and the art, and creates the controller after them; TearDown starts with the controller. Tests
 * act through show(), a direct call, and click(), which goes over the bus, and move time with
 * until(). They read the result from the slots, bus, anx and controller->outside. The gate flag
 * and the typed form entries are static and outlive a controller, so SetUp resets them for each
 * test.
 */
#pragma once
// A dialog controller on a headless stage with the manual clock, the built-in dialog table, a recorder
// of the core bus and a stand-in for the app-wide text substitutions.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/FakeRoles.h"
#include "core/AppRoot.h"
#include "core/roles/Analytics.h"
#include "story/events/AnalyticsEventVO.h"
#include "story/events/AnalyticsEventVO.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/LoginEvents.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/models/services/CacheDataService.h"
#include "core/view/holders/components/CoreButton.h"
#include "core/view/holders/modals/FormEntries.h"
#include "core/view/holders/modals/ModalController.h"
#include "core/view/holders/modals/ParentalGate.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/loader/Library.h"

namespace test {

using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

// The user and catalogue the dialogs ask, and the text substitutions they set.
struct FakeLinks {
    struct Substitutions {
        // Runs the real replacement on the key put between hash signs, so "ob_steps_total" reads
        // what a dialog's copy would show for it.
        std::string operator[](const std::string& key) const { return core::HtmlTextUtil::replaceText("#" + key + "#"); }
    };
    testsupport::FakeUser user;
    testsupport::FakeCatalogue catalogue;
    Substitutions subs;
    // Both references point into the members above, which must therefore be declared first. A
    // copied FakeLinks would still refer to the fields of the one it was copied from.
    bool& complete = user.complete;
    int& saved = catalogue.saved;
};

class TestController : public core::ModalController {
public:
    // The overrides below read these fields at the moment of the call, so a test can change one
    // between two taps.
    bool loaderAllowed = true;
    bool book = false;
    bool closedBook = false;
    bool online = true;
    bool story = false;
    // What left the app: web addresses, mail recipients, deletions; or,
    // with toThePlatform, what the platform was asked to open.
    Lines outside;
    bool toThePlatform = false;

    using CoreModalController::_modalStack;
    using CoreModalController::_onboardingActive;
    using CoreModalController::backToPrevModal;
    using CoreModalController::closeAllModals;
    using CoreModalController::hideLoaderMC;
    using CoreModalController::showLoaderMC;
    using CoreModalController::topModal;

protected:
    bool allowShowLoader() override { return loaderAllowed; }
    bool inBook() override { return book; }
    bool bookClosed() override { return closedBook; }
    bool isOnline() override { return online; }
    bool inModeStory() override { return story; }
    void openExternal(const std::string& url) override {
        // The flag chooses between the base class's own opening, for tests that look at the
        // platform side, and a plain log entry.
        if (toThePlatform) core::CoreModalController::openExternal(url);
        else outside.push_back("url " + url);
    }
    // A mail without an "email" entry is logged with an empty address instead of failing.
    void openMail(const Json& mail) override { outside.push_back("mail " + mail.value("email", "")); }
    void deleteAllSavedStories() override {
        outside.push_back("delete all");
        // Nothing is deleted here, but the confirmation is closed, so a test finds its slot empty
        // afterwards.
        closeModalById(core::ModalIds::REMOVE_ALL_STORIES_ID);
    }
};

// Records the analytics the dialogs send: "category|action|label|/screen/path".
class RecordingAnalytics : public core::Analytics {
public:
    explicit RecordingAnalytics(Lines& sent) : _sent(sent) {}
    void reportLoggedIn() override {}
    void sendData(const story::AnalyticsEventVO& e) override {
        std::string path;
        // The parts {"settings", "x"} become "/settings/x". An event without a screen leaves the
        // path empty.
        for (auto& part : e.screen.value_or(std::vector<std::string>{})) path += "/" + part;
        _sent.push_back(e.category + "|" + e.action + "|" + e.label + "|" + path);
    }

private:
    Lines& _sent;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // First: the text tables and whatever else the dialogs make go with it.
        core::Roles fakes;
        fakes.user = &links->user;
        fakes.catalogue = &links->catalogue;
        fakes.analytics = &recordingAnalytics;
        // The roles point at members of the fixture, which outlive the root that uses them.
        analyticsScope = std::make_unique<testsupport::TestRoot>(fakes);
        core::CoreEventDispatcher::init();
        // Drops the static state an earlier test may have left, before this test's table is filled
        // in.
        core::CacheDataService::destroyStatic();
        core::ModalAndCopyDTO::clear();
        // The gate names three numbers, as the service's copy does.
        core::ModalAndCopyDTO::setModalInfo(
            {{"MISC_NONMODAL_TEXT", {{"COLOR_button_bg_mid", "3E8ED0"}}},
             {"MODAL_IDS", {{core::ModalIds::PARENTAL_GATE_NUMPAD_ID,
                             Json::array({nullptr, nullptr, "Grown-ups",
                                          Json::array({"Ask", "#PG_ITEM_0# #PG_ITEM_1# #PG_ITEM_2#"})})}}}});
        // Left true by an earlier test, this would let grown-up areas open without the gate.
        core::CoreModalController::parentalGatePassed = false;
        core::FormEntries::typed() = {};
        app.stage()->setStageSize(1600, 900);
        // The art has to be registered before a dialog is built from it.
        runtime::ApplicationDomain::current().addLibrary(uiLibrary());
        controller = core::CoreDisplayObjectHolder::create<TestController>(runtime::Sprite::create());
        app.stage()->addChild(controller->view);
        // MODAL_BTTN_CLICKED is left out, so the taps tests send do not show up in the log beside
        // the answers to them.
        for (const char* name :
             {core::AppEvents::MODAL_OPEN, core::AppEvents::MODAL_CLOSED_ALL, core::AppEvents::HIDE_SHOW_MAIN,
              core::AppEvents::SHOW_ONBOARDING_COMPLETE, core::AppEvents::SHOW_HOME_SCREEN,
              core::ModalEvents::MESSAGE_MODAL_OPENED, core::ModalEvents::MESSAGE_MODAL_CLOSED,
              core::ModalEvents::LOADER_HIDDEN, core::ModalEvents::SHOW_MODAL, core::ModalEvents::MODAL_CLOSE_CLICKED,
              core::ModalEvents::DELETE_STORY_CLICKED, core::ModalEvents::DELETE_ALL_STORIES_CLICKED,
              core::LoginEvents::LOGOUT}) {
            core::CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                auto& g = static_cast<core::GenericDataEvent&>(e);
                // Without data the line is the bare type, as in "LOGOUT"; otherwise the compact
                // JSON follows after a space.
                bus.push_back(g.data.empty() ? g.type() : g.type() + " " + g.data.dump());
            }));
        }
    }
    // The controller goes first, while the dispatcher and the roles it works with still exist.
    void TearDown() override {
        controller->destroy();
        controller.reset();
        core::CoreEventDispatcher::destroy();
        core::ModalAndCopyDTO::clear();
        // The text tables and whatever else the dialogs made go with the root.
        analyticsScope.reset();
        core::CoreModalController::parentalGatePassed = false;
    }

    // The app package's interface art, read once for the whole suite.
    static std::shared_ptr<const runtime::Library> uiLibrary() {
        static std::shared_ptr<const runtime::Library> lib = runtime::Library::open(PIVVORA_TEST_DATA "/../../assets/ui");
        return lib;
    }

    core::ModalParamsPtr request(Json data) { return std::make_shared<core::ModalParamsDO>(data); }
    // The gate applies to this direct call as well: asking for a grown-up area puts the gate in
    // slot 1.
    void show(const std::string& id) { controller->showModal(request({{"id", id}})); }
    // An empty slot gives "". Slot 0 holds the page, slot 1 a message or the gate over it.
    std::string idAt(int slot) const {
        auto dialog = controller->modalAt(slot);
        return dialog ? dialog->id() : "";
    }
    // The slot's dialog has the child and shows it.
    bool shown(int slot, const std::string& name) const {
        auto dialog = controller->modalAt(slot);
        auto child = dialog ? dialog->getChildByName(name) : nullptr;
        return child && child->visible();
    }
    // Takes a reading of the clock, not a duration, and returns at once if that time has passed.
    // From 0, until(25) steps 10, 10 and 5 ms; the small tolerance keeps rounding from adding one
    // more tiny step.
    void until(double ms) {
        while (app.clock().nowMs() + 1e-9 < ms) app.step(std::min(10.0, ms - app.clock().nowMs()));
    }
    void send(const char* name, Json data = nullptr) { core::CoreEventDispatcher::dispatch(name, std::move(data)); }
    // Sends the event without touching a button, so the named dialog need not be showing.
    void click(const std::string& bttn, const std::string& modal) {
        send(core::ModalEvents::MODAL_BTTN_CLICKED, {{"bttn_id", bttn}, {"modal_id", modal}});
    }
    // The showing gate's key for a number: "bttn_0" holds 1.
    std::shared_ptr<core::CoreButton> gateKey(int number) const {
        // Slot 1 is looked at first, since the gate normally lies over a page. Number 3 is the
        // child "bttn_2".
        for (int slot : {1, 0})
            if (auto dialog = controller->modalAt(slot); dialog && dialog->id() == core::ModalIds::PARENTAL_GATE_NUMPAD_ID)
                return std::dynamic_pointer_cast<core::CoreButton>(dialog->getHolderFromChild("bttn_" + std::to_string(number - 1)));
        return nullptr;
    }
    // Answers the gate as a grown-up does: each named key switched on and
    // tapped; the gate passes 0.1 s after the last.
    void answerGate() {
        // For the digit 3 the key is the child "bttn_2", but the id sent ends in 3. A failed
        // assertion leaves only this helper, and the calling test goes on.
        for (char digit : core::ParentalGateNumpad::answer()) {
            auto key = gateKey(digit - '0');
            ASSERT_NE(key, nullptr) << "no gate showing";
            key->setSelected(true);
            click(std::string(core::ParentalGateNumpad::bttnIdBase) + digit, core::ModalIds::PARENTAL_GATE_NUMPAD_ID);
        }
    }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::shared_ptr<TestController> controller;
    std::unique_ptr<FakeLinks> ownLinks = std::make_unique<FakeLinks>();
    // SetUp hands the roles whatever this points to, so a fixture with other links has to set it
    // before SetUp runs.
    FakeLinks* links = ownLinks.get();
    Lines bus;
    Lines anx;
    // Declared after anx, because it keeps a reference to that list.
    RecordingAnalytics recordingAnalytics{anx};
    std::unique_ptr<testsupport::TestRoot> analyticsScope;
};

}  // namespace test
