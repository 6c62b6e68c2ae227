/*
 * Builds the links on the first call and keeps them afterwards.
 */
#include "support/FieldLinksForTests.h"

#include "Scene/GameScene/Field/FieldFeatureLinks.h"

const FieldLinks& TestFieldLinks() {
    static const FieldLinks links = FieldFeatureLinks::Links();
    return links;
}
