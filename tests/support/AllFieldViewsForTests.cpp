/*
 * Builds the views on the first call and keeps them afterwards.
 */
#include "support/AllFieldViewsForTests.h"

#include "Scene/GameScene/Field/FieldFeatureLinks.h"

const AllFieldViews& TestAllFieldViews() {
    static const AllFieldViews links = FieldFeatureLinks::Links();
    return links;
}
