// Filled in by the codecs.
