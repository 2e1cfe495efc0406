#pragma once
// The module handle of the plug-in library: set once when the library is loaded and
// read wherever a resource or a window class belongs to the library. Opaque here.
using UfwInstanceHandle = const void*;

void UfwSetInstance(UfwInstanceHandle instance);
UfwInstanceHandle UfwGetInstance();
