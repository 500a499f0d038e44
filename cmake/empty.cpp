// Stands in for an object library whose directory has no sources yet.
