#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldupdate branch.
void SceneMainField::AddHarvest(FieldBatchList HarvestBatch::*, int32_t) {}
void SceneMainField::AddArbeit(int32_t) {}
void SceneMainField::AddDragonHeart(int32_t, int32_t) {}
void SceneMainField::FlushHarvestBatch() {}
void SceneMainField::FlushArbeitBatch() {}
void SceneMainField::FlushDragonHeartBatch() {}
