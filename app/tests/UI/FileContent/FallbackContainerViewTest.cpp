// The container of a controller's notices: the notice given last fills it, the one it replaces is hidden
// and can be put back.

#include <QLayout>

#include <gtest/gtest.h>

#include "UI/FileContent/FallbackContainerView.h"

TEST(FallbackContainerViewTest, TheLastNoticeFillsTheContainerAndAnEarlierOneComesBack) {
    FallbackContainerView container;
    container.resize(400, 300);
    container.show();
    auto* first = new FallbackView;
    auto* second = new FallbackView;
    container.setFallbackView(first);
    EXPECT_EQ(container.fallbackView(), first);
    EXPECT_EQ(first->parentWidget(), &container);
    container.setFallbackView(second);
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(second->isVisible());
    // Still the container's own: nothing leaks, and the first can be shown again.
    EXPECT_EQ(first->parentWidget(), &container);
    container.setFallbackView(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isHidden());
    container.layout()->activate();
    EXPECT_EQ(first->geometry(), container.rect());
}
