#!/usr/bin/env bash
# The hosted schema's tests: a throwaway PostgreSQL 15 cluster gets the platform objects, hosted-like
# default privileges, the migrations, the development seed and the test helpers.
cd "$(dirname "$0")/../.."
exec bash outils/essais-sql hosted/socle/plateforme.sql hosted/tests/schema/privileges-heberges.sql \
  hosted/schema/*.sql hosted/graines/*.sql hosted/tests/schema/outils-essai.sql \
  -- hosted/tests/schema/*.test.mjs
