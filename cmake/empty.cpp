// Placeholder so that a library target is never empty.
