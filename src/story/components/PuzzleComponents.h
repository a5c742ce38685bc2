#pragma once
#include <string>

#include "runtime/geom/Geom.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentBlocks.h"
#include "story/components/DragPartner.h"

namespace story {

class PuzzlePieceComponent;
class StickerComponent;

// Shared by the two boards: the clip listens for releases over itself and
// hands them to the page's dragging draggables; placements count the page
// down and play the board's blocks.
class BoardCanvas : public ComponentBase {
public:
    static constexpr int FREQUENCY_OF_SUCCESS = 2;

    BoardCanvas(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                const std::shared_ptr<runtime::MovieClip>& target);
    ~BoardCanvas() override;
    void destroy() override;
    bool hasStarted() const { return _hasStarted; }

protected:
    // Plays the placed item's own block under `key`, with the play flag of
    // the canvas's block of the same key.
    void playItemBlock(ComponentBlocks& item, const std::string& key);
    // The page's count after one more placement; the item's clip loses its drag.
    int countPlacement();
    void finishPlacement(const runtime::MovieClip* itemClip);

    ComponentBlocks _blocks{*this};
    bool _hasStarted = false;

private:
    void onRelease(runtime::Event& event);
    void listen(bool on);
    bool _listening = false;
};

// A slot of the puzzle board: a piece dropped with its position within the
// tolerance square around the slot's position snaps there.
class PuzzleCanvasComponent : public BoardCanvas {
public:
    PuzzleCanvasComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                          const std::shared_ptr<runtime::MovieClip>& target);
    // Story units, by "onCorrectTolerance" and the device's form factor.
    int getPixelTolerance() const;
    void handleSuccess(PuzzlePieceComponent& piece);
    void handleFailure(PuzzlePieceComponent& piece);
};

// The page of a sticker board: a sticker dropped with the pointer on it stays.
class StickerCanvasComponent : public BoardCanvas {
public:
    StickerCanvasComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                           const std::shared_ptr<runtime::MovieClip>& target);
    // True for the precise hit test, false for the box test.
    bool getTolerance() const { return _precise; }
    void handleSuccess(StickerComponent& sticker);
    void handleFailure(StickerComponent& sticker);

private:
    bool _precise = true;
};

// What pieces and stickers share: their clip's home and their own blocks.
class BoardItem : public ComponentBase, public DragPartner {
public:
    BoardItem(ComponentManager* host, std::shared_ptr<ComponentModel> description,
              const std::shared_ptr<runtime::MovieClip>& target);
    using ComponentBase::drop;
    void drag(runtime::Event& event) override;
    ComponentBlocks& blocks() { return _blocks; }
    runtime::Point origin() const { return _origin; }

protected:
    void returnHome();
    ComponentBlocks _blocks{*this};
    runtime::Point _origin;
};

class PuzzlePieceComponent : public BoardItem {
public:
    PuzzlePieceComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                         const std::shared_ptr<runtime::MovieClip>& target);
    void drop(runtime::Event& event, const runtime::Point& dropPoint) override;
};

class StickerComponent : public BoardItem {
public:
    StickerComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                     const std::shared_ptr<runtime::MovieClip>& target);
    void drop(runtime::Event& event, const runtime::Point& dropPoint) override;
};

}  // namespace story
