#pragma once

// Light or dark; the stored codes of the legacy "appearance" setting are 0 and 1.
enum class AppearanceType { light = 0, dark = 1 };
