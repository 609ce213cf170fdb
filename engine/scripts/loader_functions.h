// The server functions of the function library that the table scripts load
// blobs with, as database.sql declares them.
#pragma once

extern const char* const kLoaderFunctionDeclarations;
