// TreeNode, the labelled tree node of vak.data_structs.trees.
//
// A typed class with two fields (children: list of nodes; label: exactly str
// or None) and an operation table (checkValid, toStr, append for a node,
// append for a text). Calls a node makes through the table, on itself or on
// its children, honour a redefinition in a class derived in script code;
// the script-level methods run the class's own body.
#pragma once

#include <Python.h>

#include "vak/data_structs/trees/trees_capi.h"

namespace vak::trees {

// The class, made ready on first use; null with the error set when that fails.
PyTypeObject* tree_node_type();

}  // namespace vak::trees
