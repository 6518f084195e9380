// Not yet built: the business tools and the utility menu return at once until their own files
// replace these definitions.
