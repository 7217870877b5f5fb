# The embedded interface files: filled in by the asset table build.
set(VESTRIO_RESSOURCES_SOURCES "")
