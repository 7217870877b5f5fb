#!/usr/bin/env bash
# The hosted schema's tests: a throwaway PostgreSQL 15 cluster gets the platform objects, hosted-like
# default privileges, the migrations, the development seed and the test helpers; the same cases then
# run on an embedded PGlite database made from the same files.
cd "$(dirname "$0")/../.."
exec bash outils/essais-sql --pglite hosted/socle/plateforme.sql hosted/tests/schema/privileges-heberges.sql \
  hosted/schema/*.sql hosted/graines/*.sql hosted/tests/schema/outils-essai.sql \
  -- hosted/tests/schema/*.test.mjs
