#include "support/FieldLinksForTests.h"

#include "Scene/GameScene/Field/FieldFeatureLinks.h"

const FieldLinks& TestFieldLinks() {
    static FieldFeatureLinks calls;
    static const FieldLinks links = calls.Links();
    return links;
}
