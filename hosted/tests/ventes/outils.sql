-- Test-only helpers, never part of a real project: run one statement as a given caller and give
-- back its rows, or its error, so that a scenario goes on after a refusal.
create schema if not exists essai_ventes;

create or replace function essai_ventes.comme(claims text, role_appelant text, requete text) returns jsonb
language plpgsql
as $$
declare
  resultat jsonb;
begin
  perform set_config('request.jwt.claims', claims, true);
  execute format('set local role %I', role_appelant);
  begin
    execute format('with r as (%s) select coalesce(jsonb_agg(to_jsonb(r)), ''[]''::jsonb) from r', requete)
      into resultat;
    resultat := jsonb_build_object('lignes', resultat);
  exception when others then
    resultat := jsonb_build_object('erreur', sqlerrm, 'code', sqlstate);
  end;
  reset role;
  perform set_config('request.jwt.claims', '', true);
  return resultat;
end
$$;

-- A member of Pelvarin with the finance module only.
insert into auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
values ('a1000000-0000-4000-8000-0000000000c0', 'chloe@pelvarin.test', null, now(), '{"nom": "Chloé Compta"}')
on conflict (id) do nothing;
insert into public.membres (entreprise_id, user_id, role, droits)
values ('e1000000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-0000000000c0', 'membre', '{compta}')
on conflict do nothing;
