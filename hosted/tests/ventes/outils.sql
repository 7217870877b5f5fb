-- Test-only data beside the schema tests' helpers: a member of Pelvarin with the finance module only.
insert into auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
values ('a1000000-0000-4000-8000-0000000000c0', 'chloe@pelvarin.test', null, now(), '{"nom": "Chloé Compta"}')
on conflict (id) do nothing;
insert into public.membres (entreprise_id, user_id, role, droits)
values ('e1000000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-0000000000c0', 'membre', '{compta}')
on conflict do nothing;
