#pragma once
// A link at a fixed place on a shown window, as a dialog holds it.

#include "ui/controls/HyperLink.h"

#include <QWidget>
#include <gtest/gtest.h>

class LinkOnWindow : public ::testing::Test {
protected:
    LinkOnWindow()
    {
        m_parent.resize(300, 100);
        m_link = new ClHyperLink(&m_parent);
        m_link->setGeometry(10, 10, 200, 40);
        m_parent.show();
    }

    QWidget m_parent;
    ClHyperLink* m_link;
};
