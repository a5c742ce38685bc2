/*
 * Checks how records based on BaseDO are filled from JSON and turned back into it. A record
 * supplies an ordered list of property names and binds each name to a member; setData and
 * getObject both follow that list, so it decides the order of assignment and of the output keys.
 * Small local records show the inherited, nested and faulty cases, and the concrete records after
 * them show their own defaults and text form.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/models/data/BaseDO.h"
#include "core/models/data/ErrorStruct.h"
#include "core/models/data/ModalParamsDO.h"
#include "core/models/data/PageInfo.h"

using Json = nlohmann::ordered_json;

namespace {

class Named : public core::BaseDO {
public:
    std::string a = "first";
    int count = 0;

protected:
    std::vector<std::string> propList() const override { return {"a", "count"}; }
    void declareProperties(Properties& p) override {
        p.add("a", a);
        p.add("count", count);
    }
};

class Extended : public Named {
public:
    bool b = false;
    Named inner;

protected:
    std::vector<std::string> propList() const override {
        // Starting from the base list puts inherited names first, which gives the output order a,
        // count, b, inner.
        auto list = Named::propList();
        list.insert(list.end(), {"b", "inner"});
        return list;
    }
    void declareProperties(Properties& p) override {
        // Without this call "a" and "count" would be listed but not declared, and setData would
        // throw as it does for Faulty.
        Named::declareProperties(p);
        p.add("b", b);
        p.add("inner", inner);
    }
};

// Names a property it never declares.
class Faulty : public Named {
public:
    // The unknown name stands between two real ones, so a test can tell which members were set
    // before the failure.
    std::vector<std::string> propList() const override { return {"a", "ghost", "count"}; }
};

}  // namespace

TEST(BaseDO, ABaseNamesComeFirstAndTheObjectFollowsTheList) {
    Extended e;
    // The keys arrive in another order than the list, and "extra" belongs to no property, so it is
    // dropped.
    e.setData({{"count", 2.9}, {"b", true}, {"a", "x"}, {"extra", 1}, {"inner", {{"a", "nested"}}}});
    EXPECT_EQ(e.a, "x");
    EXPECT_EQ(e.count, 2) << "an integer drops the fraction";
    EXPECT_TRUE(e.b);
    EXPECT_EQ(e.inner.a, "nested");
    const Json object = e.getObject();
    std::vector<std::string> keys;
    for (auto& [k, v] : object.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "count", "b", "inner"}));
    EXPECT_EQ(object["inner"], (Json{{"a", "nested"}, {"count", 0}}));
}

TEST(BaseDO, MissingKeysKeepTheirValuesAndANestedRecordKeepsItsIdentity) {
    Extended e;
    e.a = "kept";
    const Named* inner = &e.inner;
    e.setData(Json::object());
    EXPECT_EQ(e.a, "kept");
    // The nested record follows the same rule as the outer one: count becomes 7, while the missing
    // "a" keeps "first".
    e.setData({{"inner", {{"count", 7}}}});
    EXPECT_EQ(&e.inner, inner);
    EXPECT_EQ(e.inner.count, 7);
    EXPECT_EQ(e.inner.a, "first");
}

TEST(BaseDO, AnUndeclaredNameFailsWithTheListAndTheName) {
    Faulty f;
    try {
        // Assignment stops at "ghost": "a" is already set, and the 4 never reaches count.
        f.setData({{"a", "set"}, {"count", 4}});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "property in propList is not a property of this object: [a,ghost,count] \"ghost\"");
    }
    EXPECT_EQ(f.a, "set") << "the properties before the faulty name keep their new values";
    EXPECT_EQ(f.count, 0);
}

TEST(BaseDO, ADialogRequestIgnoresTheManagersOwnKey) {
    core::ModalParamsDO request({{"id", "PREFERENCES_ID"}, {"clearStack", true}, {"showNow", true}, {"message", "Hi"}});
    EXPECT_EQ(request.id, "PREFERENCES_ID");
    EXPECT_TRUE(request.clearStack);
    EXPECT_EQ(request.message, "Hi");
    EXPECT_FALSE(request.getObject().contains("showNow"));
}

TEST(ErrorStruct, PrintsTheCodeThenTheText) {
    EXPECT_EQ(core::ErrorStruct().toString(), "0, ");
    EXPECT_EQ(core::ErrorStruct("Bad Gateway", 502).toString(), "502, Bad Gateway");
}

TEST(PageInfo, MissingOrEmptyValuesTakeTheirDefaults) {
    core::PageInfo page(Json{{"type", "MODE_STORY"}, {"slug", ""}, {"index", 3}});
    EXPECT_EQ(page.type, "MODE_STORY");
    EXPECT_EQ(page.slug, "");
    EXPECT_EQ(page.index, 3);
    // Unlike the records above, a page does not keep old values for missing keys: without "type",
    // MODE_STORY goes back to empty text.
    page.setData(Json{{"slug", "the-owl"}});
    EXPECT_EQ(page, core::PageInfo(Json{{"slug", "the-owl"}}));
    EXPECT_EQ(page.type, "");
    page.reset();
    EXPECT_EQ(page, core::PageInfo());
}
