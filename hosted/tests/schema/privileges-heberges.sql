-- Test-only: the default privileges a hosted project gives to its client roles on every new object
-- of the public schema, so that the tests prove the migrations take nothing from them.
alter default privileges in schema public grant all on tables to anon, authenticated;
alter default privileges in schema public grant all on sequences to anon, authenticated;
alter default privileges in schema public grant execute on functions to anon, authenticated;
