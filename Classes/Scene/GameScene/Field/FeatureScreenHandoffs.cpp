/*
 * Holds one shared instance, built on the first call of Get.
 */
#include "Scene/GameScene/Field/FeatureScreenHandoffs.h"

FeatureScreenHandoffs& FeatureScreenHandoffs::Get() {
    static FeatureScreenHandoffs handoffs;
    return handoffs;
}
