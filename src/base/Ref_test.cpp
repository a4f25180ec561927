/*
 * Exercises empty references and casts between interfaces on two small shape classes. Square has
 * both interfaces and Circle only one, so the same cast succeeds on one and fails on the other.
 */
#include "RU380Labels/base/Ref.h"

#include <gtest/gtest.h>

namespace ru380labels {
namespace {

// Inherited virtually so that Square holds a single IObject; with two of them, a Square pointer
// would not convert to IObject.
class IShape : public virtual IObject {
public:
    virtual int Sides() = 0;
};
class INamed : public virtual IObject {
public:
    virtual std::string Name() = 0;
};
class Square : public IShape, public INamed {
public:
    int Sides() override { return 4; }
    std::string Name() override { return "square"; }
};
class Circle : public IShape {
public:
    int Sides() override { return 0; }
};

TEST(Ref, NothingRaises91AndCastsKeepTheObject) {
    Ref<IShape> none;
    try {
        none->Sides();
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number(), err::ObjectNotSet);
    }
    EXPECT_TRUE(CastRef<INamed>(none).IsNothing());

    Ref<IShape> square = MakeRef<Square>();
    Ref<IShape> circle = MakeRef<Circle>();
    // Casting repeatedly, and across two most-derived types, answers the same as the first time.
    for (int round = 0; round < 3; ++round) {
        // The first round fills the cast cache, and later rounds answer from its stored offsets.
        const auto named = CastRef<INamed>(square);
        EXPECT_EQ(named->Name(), "square");
        EXPECT_EQ(named.Identity(), square.Identity());
        // Goes up to the root and back down to the other interface.
        EXPECT_EQ(CastRef<IShape>(Ref<IObject>(named))->Sides(), 4);
        // This stores the lack of the interface in the cache, which the CastRef below then reads.
        EXPECT_TRUE(TryCastRef<INamed>(circle).IsNothing());
        EXPECT_THROW(CastRef<INamed>(circle), Failure);
    }
    try {
        CastRef<INamed>(circle);
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number(), err::TypeMismatch);
        EXPECT_EQ(f.Description(), "Type mismatch");
    }
}

}  // namespace
}  // namespace ru380labels
