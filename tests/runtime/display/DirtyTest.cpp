// A property set to the value it already has marks nothing: the stage's version, which
// decides whether a frame is drawn, stays put. A real change still marks it.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/display/Filters.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"

namespace {

struct Objects {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(100, 100, 0x112233);
    std::shared_ptr<rt::Quad> quad = std::make_shared<rt::Quad>(10, 20, 0x00FF00);
    std::shared_ptr<rt::Image> image = std::make_shared<rt::Image>(nullptr);
    std::shared_ptr<rt::TextField> text = std::make_shared<rt::TextField>(50, 20, "A2");
    std::shared_ptr<rt::Filter> glow = std::make_shared<rt::GlowFilter>();
    Objects() {
        stage->addChild(quad);
        stage->addChild(image);
        stage->addChild(text);
        quad->setPosition(5, 6);
        quad->setAlpha(0.5);
        quad->setFilter(glow);
        quad->setVertexAlpha(2, 0.25);
        text->setAutoSize(rt::TextField::AutoSize::Left);
    }
};

struct Setter {
    const char* name;
    std::function<void(Objects&)> same;     // the value it has
    std::function<void(Objects&)> changed;  // another value
};

class SameValue : public ::testing::TestWithParam<Setter> {};

TEST_P(SameValue, MarksNothingWhileANewValueMarksTheStage) {
    Objects o;
    const auto v = o.stage->version();
    GetParam().same(o);
    EXPECT_EQ(o.stage->version(), v);
    GetParam().changed(o);
    EXPECT_NE(o.stage->version(), v);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, SameValue,
    ::testing::Values(
        Setter{"color", [](Objects& o) { o.quad->setColor(0x00FF00); }, [](Objects& o) { o.quad->setColor(0x00FF01); }},
        Setter{"cornerColor", [](Objects& o) { o.quad->setVertexColor(3, 0x00FF00); },
               [](Objects& o) { o.quad->setVertexColor(3, 0xFF0000); }},
        Setter{"cornerAlpha", [](Objects& o) { o.quad->setVertexAlpha(2, 0.25); },
               [](Objects& o) { o.quad->setVertexAlpha(2, 0.5); }},
        Setter{"size", [](Objects& o) { o.quad->setSize(10, 20); }, [](Objects& o) { o.quad->setSize(10, 21); }},
        Setter{"position", [](Objects& o) { o.quad->setPosition(5, 6); }, [](Objects& o) { o.quad->setX(7); }},
        Setter{"scale", [](Objects& o) { o.quad->setScale(1); }, [](Objects& o) { o.quad->setScale(2); }},
        Setter{"alpha", [](Objects& o) { o.quad->setAlpha(0.5); }, [](Objects& o) { o.quad->setAlpha(0.6); }},
        Setter{"alphaKeptWithinRange", [](Objects& o) { o.text->setAlpha(7); }, [](Objects& o) { o.text->setAlpha(0); }},
        Setter{"visible", [](Objects& o) { o.quad->setVisible(true); }, [](Objects& o) { o.quad->setVisible(false); }},
        Setter{"numberProperty", [](Objects& o) { o.quad->setNumberProperty("color", 0x00FF00); },
               [](Objects& o) { o.quad->setNumberProperty("rotation", 1); }},
        Setter{"filters", [](Objects& o) { o.quad->setFilters({o.glow, nullptr}); },
               [](Objects& o) { o.quad->setFilters({}); }},
        Setter{"smoothing", [](Objects& o) { o.image->setSmoothing(true); },
               [](Objects& o) { o.image->setSmoothing(false); }},
        Setter{"stageColor", [](Objects& o) { o.stage->setColor(0x112233); },
               [](Objects& o) { o.stage->setColor(0x112234); }},
        Setter{"text", [](Objects& o) { o.text->setText("A2"); }, [](Objects& o) { o.text->setText("A3"); }},
        Setter{"textFormat", [](Objects& o) { o.text->setFormat(o.text->format()); },
               [](Objects& o) {
                   auto f = o.text->format();
                   f.color = 0xFF0000;
                   o.text->setFormat(f);
               }},
        Setter{"autoSize", [](Objects& o) { o.text->setAutoSize(rt::TextField::AutoSize::Left); },
               [](Objects& o) { o.text->setAutoSize(rt::TextField::AutoSize::None); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
