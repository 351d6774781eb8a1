#pragma once
// A folder that no bf_module line declares.
