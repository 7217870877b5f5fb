-- Who may call the functions of the public schema. A hosted project grants EXECUTE on every new
-- function to its client roles by default, so nothing is left to that: every function is closed to
-- `public`, `anon`, `authenticated` and the service, then opened to the roles that call it. The pages
-- call their functions signed in; the row rules call their helpers as the signed-in caller. Trigger
-- functions and the helpers of other functions are called by nobody from outside (triggers and
-- functions running as their owner need no grant). A function added later grants its own callers
-- the same way.
do $$
declare
  f regprocedure;
begin
  for f in
    select p.oid::regprocedure from pg_proc p
    where p.pronamespace = 'public'::regnamespace
      and not exists (
        select 1 from pg_depend d
        where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e')
  loop
    execute format('revoke execute on function %s from public, anon, authenticated, service_role', f);
  end loop;
end
$$;

-- Called by the pages.
grant execute on function
  public.creer_entreprise(text, text, jsonb), public.demander_adhesion(text), public.annuler_demande(uuid),
  public.creer_code(uuid, text, integer, integer), public.accepter_demande(uuid, text, jsonb),
  public.refuser_demande(uuid), public.retirer_membre(uuid, uuid), public.quitter_entreprise(uuid),
  public.chat_non_lus(uuid), public.accueil_ca(uuid, timestamptz, timestamptz),
  public.accueil_ca_par_jour(uuid, timestamptz, timestamptz), public.argent_tableau(uuid, timestamptz, timestamptz),
  public.argent_regler(uuid, jsonb), public.prochain_numero(uuid, text)
  to authenticated, service_role;

-- Called by the row rules of the tables and of the file storage.
grant execute on function
  public.est_membre(uuid), public.est_admin(uuid), public.a_un_droit(uuid, text[]), public.voit_profil(uuid),
  public.membre_du_dossier(text), public.droit_sur_dossier(text, text[]), public.est_photo_produit(text),
  public.extension_image(text)
  to authenticated, service_role;
