#pragma once
// Declares alpha but includes none of its headers.
