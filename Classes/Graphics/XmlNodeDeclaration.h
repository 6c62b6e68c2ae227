#pragma once
// libxml2's element node, declared without libxml2's headers: a class that only passes nodes through
// its interface includes this instead of <libxml/tree.h>, which adds about a tenth to the parse of
// every header that pulls it in. The source that reads a node's fields includes <libxml/tree.h>.
struct _xmlNode;
typedef struct _xmlNode xmlNode;
