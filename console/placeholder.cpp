// Placeholder so the layer library links before its first module lands; delete it then.
