#pragma once
// What scene and prefab files see of a gameplay class: a fresh component of the registered type
// on an object, checked to be registered under its name with the base's Active and Pausable
// first, then its own published properties and their default texts, in order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HashName.h"

using PublishedDefaults = std::vector<std::pair<std::string, std::string>>;

// Adds a component of the type named type to object and compares what it publishes with expected.
inline void ExpectPublishedDefaults(GameObject* object, const char* type, const PublishedDefaults& expected)
{
    ASSERT_NE(object, nullptr) << type;
    Component* c = object->AddComponent(HashName(type));
    ASSERT_NE(c, nullptr) << type;
    EXPECT_STREQ(c->TypeName(), type);
    ASSERT_GE(c->PropertyCount(), 2) << type;
    EXPECT_EQ(std::string(c->PropertyName(0)) + " " + c->PropertyName(1), "Active Pausable") << type;
    std::stringstream scratch;
    PublishedDefaults published;
    for (int i = 2; i < c->PropertyCount(); ++i) {
        std::string text;
        c->WriteProperty(i, text, scratch);
        published.emplace_back(c->PropertyName(i), text);
    }
    EXPECT_EQ(published, expected) << type;
}
