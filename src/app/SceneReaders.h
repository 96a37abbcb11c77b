#pragma once

// Registers the reader of every custom node that a scene file in res/ may name. Screens register
// the readers they need themselves before loading; tools and checks that open any scene file
// (snapshots, the resource check) call this once instead.
void registerSceneReaders();
