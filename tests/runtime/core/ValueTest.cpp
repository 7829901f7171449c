/*
 * Pins down when two rt::Value objects count as equal: containers by identity under ==, strings
 * and numbers by value, and whole structures by content under deepEquals. Dictionary lookup is
 * held to the first two rules.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/Value.hpp"

using rt::Value;

TEST(Value, ContainersAreSharedReferences) {
    Value o = Value::object();
    Value alias = o;
    alias.set("x", 1);
    EXPECT_EQ(o.get("x"), Value(1));
    EXPECT_TRUE(o == alias);
    EXPECT_FALSE(o == Value::object());
    EXPECT_TRUE(o.get("missing").isUndefined());
}

TEST(Value, DictionaryKeysCompareByValueOrIdentity) {
    Value d = Value::dictionary();
    auto& dict = *d.asDictionary();
    Value key = Value::object();
    dict.set("a", 1);
    dict.set(key, 2);
    dict.set("a", 3);
    EXPECT_EQ(dict.entries.size(), 2u);
    EXPECT_EQ(*dict.find("a"), Value(3));
    EXPECT_EQ(*dict.find(key), Value(2));
    // A new object is just as empty as `key` but has another identity, so it finds nothing.
    EXPECT_EQ(dict.find(Value::object()), nullptr);
    EXPECT_EQ(Value(2), Value(2.0));  // numbers compare by value across int and double
}

TEST(Value, DeepEqualsComparesContentAndSurvivesCycles) {
    Value a = Value::object("x.y::T"), b = Value::object("x.y::T");
    // Each object now contains itself, so a comparison that simply followed members would never
    // end.
    a.set("self", a);
    b.set("self", b);
    EXPECT_TRUE(a.deepEquals(b));
    b.set("extra", true);
    EXPECT_FALSE(a.deepEquals(b));
    // The cycles are ours: break them so the objects are freed.
    a.set("self", Value());
    b.set("self", Value());
}

TEST(Value, DeepEqualsTreatsNaNNumbersAndDatesAsEqualToThemselves) {
    const double nan = std::nan("");
    // NaN != NaN in plain floating-point comparison, so deepEquals has to treat this case
    // specially.
    EXPECT_TRUE(Value(nan).deepEquals(Value(nan)));
    EXPECT_TRUE(Value(rt::Date{nan}).deepEquals(Value(rt::Date{nan})));
    EXPECT_FALSE(Value(rt::Date{nan}).deepEquals(Value(rt::Date{0})));
}
