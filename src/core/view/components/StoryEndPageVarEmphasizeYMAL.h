#pragma once
#include "core/view/components/StoryEndPage.h"

namespace core {

// The "emphasize YMAL" end page: a large related row under a large label,
// a small read-again button in the corner, and the story's picture only
// when there is no row to show. Also the page when no test arm is known.
class StoryEndPageVarEmphasizeYMAL : public StoryEndPage {
public:
    static constexpr double LABEL_SCALE = 2;
    static constexpr double LABEL_Y = 150;
    static constexpr double ROW_Y = 325;

    using StoryEndPage::StoryEndPage;
    void init() override;

    struct TileSize {
        double width;
        double height;
    };
    // Three tiles across the viewport with the space given, 5:8 high; halved on small screens.
    static TileSize tileSize(double viewportWidth, int space, bool small);
    // The row's scale, lowered when the row would not fit the viewport with a margin each side.
    static double fitScale(double viewportWidth, std::size_t n, double tileWidth, int space, double scale);
    static constexpr double SIDE_MARGIN = 60;

protected:
    void createBackground() override;
    void createReplayButton() override;
    void createStoryIcon() override;
    void setupRelatedStories() override;
    void createRelatedStories(double scale, int space, const std::string& labelClass,
                              const std::string& titleClass = "") override;

private:
    void showStoryIcon(double x, double y);
};

}  // namespace core
