#pragma once
#include "core/view/components/StoryEndPage.h"

namespace core {

class CacheLoader;

// The "emphasize YMAL 2" end page: a read-again strip across the top (the
// button, the story's small picture and its title, all one tap target) over
// a row of large framed tiles. The strip comes once its picture is here.
class StoryEndPageVarEmphasizeYMAL2 : public StoryEndPage {
public:
    static constexpr std::uint32_t UPPER = 0xE6F4FF;
    static constexpr std::uint32_t LOWER = 0xF0FAFF;
    static constexpr int READ_AGAIN_HEIGHT = 157;
    static constexpr int READ_AGAIN_SPACER = 20;
    static constexpr double STRIP_X = 40;
    static constexpr double FRAME_WIDTH = 373;
    static constexpr double ICON_WIDTH = 353;
    static constexpr double ICON_HEIGHT = 280;

    using StoryEndPage::StoryEndPage;
    void init() override;
    void destroy() override;
    void onIconLoaded();

    // The space left between n framed tiles and around them, in n + 2 equal parts.
    static int tileSpace(double viewportWidth, std::size_t n, double scale);

    const runtime::SpritePtr& readAgainContainer() const { return _readAgainContainer; }
    bool stripShown() const { return _readAgainContainer && _readAgainContainer->parent(); }

protected:
    void createBackground() override;
    void createReplayButton() override;
    void setupRelatedStories() override;
    void createRelatedStories(double scale, int space, const std::string& labelClass,
                              const std::string& titleClass = "") override;
    void onReplayDown() override;
    void onReplayUp() override;

private:
    runtime::SpritePtr _readAgainContainer;
    runtime::SpritePtr _readAgainTitle;
    std::shared_ptr<CacheLoader> _readAgainIcon;
    double _readAgainScale = 0.3;
    runtime::DisplayObjectPtr _readAgainBitmap;
    runtime::SpritePtr _readAgainRect;
    runtime::SpritePtr _bgLower;
};

}  // namespace core
