-- Test-only helpers, never part of a real project: run one statement as a given caller and give back
-- its rows or its error, so that a scenario goes on after a refusal.
create schema if not exists essai;

create or replace function essai.executer(claims text, role_appelant text, requete text) returns jsonb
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

create or replace function essai.executer_proprietaire(requete text) returns jsonb
language plpgsql
as $$
declare
  resultat jsonb;
begin
  execute format('with r as (%s) select coalesce(jsonb_agg(to_jsonb(r)), ''[]''::jsonb) from r', requete)
    into resultat;
  return jsonb_build_object('lignes', resultat);
exception when others then
  return jsonb_build_object('erreur', sqlerrm, 'code', sqlstate);
end
$$;

-- A member with every module right, beside the seed's admin and limited member.
insert into auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
values ('a1000000-0000-4000-8000-000000000003', 'nora@pelvarin.test', null, now(), '{"nom": "Nora Petit"}')
on conflict (id) do nothing;
insert into public.membres (entreprise_id, user_id, role, droits)
values ('e1000000-0000-4000-8000-000000000001', 'a1000000-0000-4000-8000-000000000003', 'membre', null)
on conflict do nothing;

-- A person who belongs to no firm yet.
insert into auth.users (id, email, encrypted_password, email_confirmed_at, raw_user_meta_data)
values ('a3000000-0000-4000-8000-000000000001', 'hugo@exemple.test', null, now(), '{"nom": "  Hugo Lemaire  "}')
on conflict (id) do nothing;

-- Runs one statement that gives no rows (a table made for a case, say) as the database owner; the
-- scenario's rollback removes what it made.
create or replace function essai.executer_commande(commande text) returns void
language plpgsql
as $$
begin
  execute commande;
end
$$;
