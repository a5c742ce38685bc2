/*
 * Settles where a dragged puzzle piece or sticker ends up. A mouse release over a canvas clip
 * makes that canvas call drop on the draggables still in drag, while the item's own drop looks
 * through the host's canvases for one that accepts it. The accepting canvas takes one off the page
 * counter, chooses which blocks to play from what remains, and removes the item's draggable. An
 * item that no canvas accepts goes back to the position recorded when it was built. The counter
 * belongs to the host, so all canvases count on the same one, but _hasStarted is kept per canvas.
 */
#include "story/components/PuzzleComponents.h"

#include <algorithm>
#include <cmath>

#include "runtime/events/MouseEvent.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/CounterComponent.h"
#include "story/components/DraggableComponent.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/FormFactor.h"
#include "story/utils/ObjectUtils.h"

namespace story {

using Json = nlohmann::ordered_json;

// --- canvases ----------------------------------------------------------------

BoardCanvas::BoardCanvas(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                         const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    listen(true);
}

// Inside a destructor the call resolves to this class's destroy(), which drops the listener that
// holds this object's pointer.
BoardCanvas::~BoardCanvas() { destroy(); }

void BoardCanvas::destroy() { listen(false); }

void BoardCanvas::listen(bool on) {
    listenOnClip(*this, on, _listening, runtime::MouseEvent::MOUSE_UP, runtime::Listener::member(this, &BoardCanvas::onRelease));
}

void BoardCanvas::onRelease(runtime::Event& event) {
    ComponentManager* host = getComponentManager();
    if (!host) return;
    // Collected first because dropping changes the host's list of draggables.
    std::vector<DraggableComponent*> dragging;
    for (auto* c : host->getComponentsOfName(ComponentList::DRAGGABLE_COMPONENT))
        if (auto* d = dynamic_cast<DraggableComponent*>(c); d && d->getIsDragging()) dragging.push_back(d);
    // A drop may remove the draggable it reaches; each is reached at most once.
    for (auto* d : dragging) {
        // The list is fetched again for each drop, and d is only compared as a pointer until it is
        // found there. A draggable removed by an earlier drop is therefore never dereferenced.
        const auto still = host->getComponentsOfName(ComponentList::DRAGGABLE_COMPONENT);
        if (std::find(still.begin(), still.end(), d) != still.end()) d->drop(event);
    }
}

// The block comes from the item but the flag from this canvas, with false as the fallback.
void BoardCanvas::playItemBlock(ComponentBlocks& item, const std::string& key) {
    item.play(key, _blocks.allowPrevious(key, false));
}

// Without a host or a counter the result is 0, which both handleSuccess methods read as the last
// placement, so the board's own "onSuccess" then plays on every placement.
int BoardCanvas::countPlacement() {
    ComponentManager* host = getComponentManager();
    return host && host->getCounterComponent() ? host->getCounterComponent()->decrement() : 0;
}

// Call this after the blocks are chosen: _hasStarted must still be false while the first placement
// on this canvas is judged.
void BoardCanvas::finishPlacement(const runtime::MovieClip* itemClip) {
    if (ComponentManager* host = getComponentManager()) host->removeComponent(itemClip, ComponentList::DRAGGABLE_COMPONENT);
    _hasStarted = true;
}

PuzzleCanvasComponent::PuzzleCanvasComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                             const std::shared_ptr<runtime::MovieClip>& target)
    : BoardCanvas(host, std::move(description), target) {
    setComponentName(ComponentList::PUZZLECANVAS_COMPONENT);
}

// Accepts a number, numeric text or a word. "medium" gives 60 on a small form factor and 40
// otherwise, "high" gives 100 or 70. A missing value, empty text or another JSON type gives 0.
int PuzzleCanvasComponent::getPixelTolerance() const {
    const Json* value = member(_blocks.parameter("onCorrectTolerance"), "value");
    if (!value) return 0;
    if (value->is_number()) return wholeNumber(value);
    if (!value->is_string()) return 0;
    const std::string text = ObjectUtils::toLowerCase(value->get<std::string>());
    if (text.empty()) return 0;
    // Numeric text has to be caught before the words, or "35" would fall through to the 20 at the
    // end.
    if (readsAsNumber(text)) return wholeNumber(value);
    const bool small = AppDimensions::getInstance().FORM_FACTOR() == FormFactor::SMALL;
    if (text == "medium") return small ? 60 : 40;
    if (text == "high") return small ? 100 : 70;
    return 20;  // "low" and any other text
}

// Exactly one block is asked to play: the board's at 0, "onDoingWell" on an even count once this
// canvas has started, otherwise the piece's own. With 4 left on a started canvas that has the
// block, "onDoingWell" plays; with 3 left, the piece's "onSuccess" does.
void PuzzleCanvasComponent::handleSuccess(PuzzlePieceComponent& piece) {
    const int remaining = countPlacement();
    if (remaining == 0) {
        _blocks.play("onSuccess", _blocks.allowPrevious("onSuccess", false));
    } else if (_hasStarted && remaining % FREQUENCY_OF_SUCCESS == 0 && _blocks.block("onDoingWell")) {
        _blocks.play("onDoingWell", _blocks.allowPrevious("onDoingWell", false));
    } else {
        playItemBlock(piece.blocks(), "onSuccess");
    }
    // The local shared pointer keeps the clip alive while its raw pointer is used to remove the
    // draggable.
    auto clip = piece.getTargetMovieClip();
    finishPlacement(clip.get());
}

void PuzzleCanvasComponent::handleFailure(PuzzlePieceComponent& piece) { playItemBlock(piece.blocks(), "onFailure"); }

StickerCanvasComponent::StickerCanvasComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                               const std::shared_ptr<runtime::MovieClip>& target)
    : BoardCanvas(host, std::move(description), target) {
    setComponentName(ComponentList::STICKERCANVAS_COMPONENT);
    _precise = wantsPreciseTest(_blocks.parameter("onCorrectTolerance"));
}

// Unlike a puzzle piece, a sticker always plays its own "onSuccess", and the board's block comes
// on top of it. With 2 left on a started canvas both the sticker's block and "onDoingWell" are
// played.
void StickerCanvasComponent::handleSuccess(StickerComponent& sticker) {
    const int remaining = countPlacement();
    playItemBlock(sticker.blocks(), "onSuccess");
    if (remaining == 0) _blocks.play("onSuccess", _blocks.allowPrevious("onSuccess", false));
    else if (_hasStarted && remaining % FREQUENCY_OF_SUCCESS == 0)
        _blocks.play("onDoingWell", _blocks.allowPrevious("onDoingWell", false));
    auto clip = sticker.getTargetMovieClip();
    finishPlacement(clip.get());
}

void StickerCanvasComponent::handleFailure(StickerComponent& sticker) { playItemBlock(sticker.blocks(), "onFailure"); }

// --- pieces and stickers ---------------------------------------------------------

BoardItem::BoardItem(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                     const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    // Truncation goes toward zero, so a clip at (12.7, -3.7) has its home at (12, -3), and
    // returnHome() puts it exactly there.
    if (target) _origin = {std::trunc(target->x()), std::trunc(target->y())};
}

void BoardItem::drag(runtime::Event&) { _blocks.play("onStartDrag", _blocks.allowPrevious("onStartDrag", true)); }

void BoardItem::returnHome() {
    if (auto clip = getTargetMovieClip()) {
        clip->setX(_origin.x);
        clip->setY(_origin.y);
    }
}

PuzzlePieceComponent::PuzzlePieceComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                           const std::shared_ptr<runtime::MovieClip>& target)
    : BoardItem(host, std::move(description), target) {
    setComponentName(ComponentList::PUZZLEPIECE_COMPONENT);
}

// Compares clip positions and ignores the pointer. The first canvas in the host's order that is
// close enough wins, and later ones are not tried.
void PuzzlePieceComponent::drop(runtime::Event&, const runtime::Point&) {
    auto clip = getTargetMovieClip();
    ComponentManager* host = getComponentManager();
    if (!clip || !host) return;
    PuzzleCanvasComponent* last = nullptr;
    bool placed = false;
    for (auto* c : host->getComponentsOfName(ComponentList::PUZZLECANVAS_COMPONENT)) {
        auto* canvas = dynamic_cast<PuzzleCanvasComponent*>(c);
        if (!canvas) continue;
        // Remembered so that a miss plays the failure once, on the last canvas seen, instead of
        // once per slot.
        last = canvas;
        auto slot = canvas->getTargetMovieClip();
        if (!slot) continue;
        const int tolerance = canvas->getPixelTolerance();
        // The fraction is cut before the test and both edges count. With tolerance 20, a slot at
        // 100 accepts a piece at 79.5, since 20.5 becomes 20, but not one at 79.
        const int dx = static_cast<int>(std::trunc(slot->x() - clip->x()));
        const int dy = static_cast<int>(std::trunc(slot->y() - clip->y()));
        if (dx >= -tolerance && dx <= tolerance && dy >= -tolerance && dy <= tolerance) {
            // Snaps to the slot's exact position, fraction included, before the success blocks
            // play.
            clip->setX(slot->x());
            clip->setY(slot->y());
            canvas->handleSuccess(*this);
            placed = true;
            break;
        }
    }
    // Plays for hits and misses alike, after any success block but before the piece goes home and
    // the failure block plays.
    _blocks.play("onStopDrag", _blocks.allowPrevious("onStopDrag", true));
    if (placed) return;
    returnHome();
    if (last) last->handleFailure(*this);
}

StickerComponent::StickerComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                   const std::shared_ptr<runtime::MovieClip>& target)
    : BoardItem(host, std::move(description), target) {
    setComponentName(ComponentList::STICKER_COMPONENT);
}

// Tests the pointer's drop point, not the sticker's position, and leaves an accepted sticker where
// it was let go.
void StickerComponent::drop(runtime::Event&, const runtime::Point& dropPoint) {
    ComponentManager* host = getComponentManager();
    if (!host) return;
    bool placed = false;
    for (auto* c : host->getComponentsOfName(ComponentList::STICKERCANVAS_COMPONENT)) {
        auto* canvas = dynamic_cast<StickerCanvasComponent*>(c);
        if (!canvas) continue;
        auto zone = canvas->getTargetMovieClip();
        // The canvas picks the test: getTolerance() true means preciseHit, false means boxHit. A
        // canvas without a clip counts as a miss.
        const bool hit = zone && (canvas->getTolerance() ? preciseHit(*zone, dropPoint) : boxHit(*zone, dropPoint));
        if (hit) {
            canvas->handleSuccess(*this);
            placed = true;
            break;
        }
        // Runs for each canvas missed before a hit, so with two canvases and a hit on the second,
        // the first still plays the sticker's "onFailure".
        canvas->handleFailure(*this);
    }
    _blocks.play("onStopDrag", _blocks.allowPrevious("onStopDrag", true));
    if (!placed) returnHome();
}

}  // namespace story
