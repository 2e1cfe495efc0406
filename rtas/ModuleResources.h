#pragma once
// The resources of the module's resource file: the component that names the module
// to the host and its code fragment. Made at build time into "<module>.rsr".
#include <vector>

#include "rtas/kit/ResourceFile.h"

std::vector<rtk::Resource> ModuleResources();
