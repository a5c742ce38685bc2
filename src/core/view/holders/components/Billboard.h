#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/models/data/PromoDO.h"
#include "core/view/AnxEventSender.h"
#include "runtime/display/MovieClip.h"
#include "runtime/geom/Geom.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/Tween.h"

namespace core {

class PromoIndexButtons;
class PromoScreen;

// The home page's promotion board: one promotion at a time behind a pair of
// curtains that close every five seconds to change it, dots to pick one, and
// sideways swipes that slide to the previous or next. The list, the index
// and the busy flags are shared by every board, so that the board of a new
// home page goes on where the last one stopped.
class Billboard : public AnxEventSender {
public:
    static constexpr const char* SLUG = "billboard";
    static constexpr const char* PROMO_LOADED_EVENT = "PROMO_LOADED";
    static constexpr double PROMO_DELAY_TIME = 5;
    static constexpr int MAX_INDICATORS = 6;
    static constexpr double POP_UP_DELAY = 0.1;
    static constexpr double OPEN_DELAY = 0.1;

    ~Billboard() override;
    std::string className() const override { return "Billboard"; }

    std::optional<PromoDO> getCurrentPromo() const;
    static int getCurrentPromoIndex() { return _promoIndex; }
    static int getPromoCount() { return static_cast<int>(_promos.size()); }
    static bool isSwipeWithin(double stageX, double stageY);
    static bool animatingCurtains() { return _animatingCurtains; }
    static bool animatingPromo() { return _animatingPromo; }
    static void resetClassState();

    // Starts again from the first promotion of a freshly read list.
    void setNewPromos();
    void destroy() override;

    const std::shared_ptr<PromoScreen>& promoScreen() const { return _promo; }
    const std::shared_ptr<PromoIndexButtons>& indicators() const { return _indicators; }
    const runtime::MovieClipPtr& curtains() const { return _curtains; }
    const runtime::TextFieldPtr& title() const { return _title; }

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    bool busy() const;
    void onLabel(const runtime::MovieClipPtr& clip, const std::string& label, void (Billboard::*handler)());
    void listen(bool on);
    void cancelCalls();
    void loadPromos();
    void popUpDone();
    void startRotationTimer();
    void rotate();
    void openCurtains();
    void openedEnd();
    void closeCurtains();
    void closedEnd();
    void closedStop();
    void advanceIndex();
    void showPromoAtIndex();
    void onPromoLoaded();
    void listenPromoLoaded(bool on, bool sliding);
    void onSwipe(int step);
    void slide(int direction);
    void onIndexClick(int index);
    void onUpdateDisplay();
    void setTitle(const std::string& text);

    static std::vector<PromoDO> _promos;
    static std::string _promoSlugs;
    static int _promoIndex;
    static bool _animatingCurtains, _animatingPromo, _destroyingStatic, _hasHitRect;
    static runtime::Rectangle _hitRect;

    std::shared_ptr<PromoScreen> _promo;
    std::shared_ptr<PromoIndexButtons> _indicators;
    runtime::MovieClipPtr _curtains;
    runtime::TextFieldPtr _title;
    runtime::DisplayObjectPtr _back;
    runtime::Point _dotsBase;
    bool _destroying = false;
    bool _isResetting = false;
    bool _listening = false;
    bool _promoListening = false;
    bool _slideListening = false;
    int _direction = 0;
    runtime::TweenPtr _rotationCall, _openCall;
};

}  // namespace core
