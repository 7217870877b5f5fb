-- The customer's answer to an appointment: a confirmation counts only for an appointment the firm
-- planned or accepted; a booking request still waiting for the firm's answer stays waiting (the
-- customer may still cancel it). The state tells the page when the request is still waiting.
create or replace function public.rdv_repondre(t text, r text) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  v public.evenements;
  nom_firme text;
  reponse text := case r when 'oui' then 'confirme' when 'non' then 'annule' end;
  deja boolean;
begin
  if t is null or t !~ '^[0-9a-f]{64}$' then
    return null;
  end if;
  select * into v from public.evenements where rappel_jeton = t and type = 'rdv' for update;
  if not found then
    return null;
  end if;
  select nom into nom_firme from public.entreprises where id = v.entreprise_id;
  deja := v.rappel_reponse is not null or v.statut = 'annule';
  if reponse = 'confirme' and v.statut not in ('prevu', 'confirme') then
    reponse := null;
  end if;
  if reponse is not null and not deja and v.debut > now() then
    update public.evenements set rappel_reponse = reponse,
      statut = case when reponse = 'annule' then 'annule' else 'confirme' end
      where id = v.id;
    insert into public.rappels_envois (entreprise_id, evenement_id, contact_id, type, canal, objet, statut, envoye_le)
      values (v.entreprise_id, v.id, v.contact_id, 'reponse', 'lien',
              case when reponse = 'confirme' then 'A confirmé sa venue' else 'A annulé le rendez-vous' end, 'envoye', now());
    v.rappel_reponse := reponse;
    v.statut := case when reponse = 'annule' then 'annule' else 'confirme' end;
  end if;
  return jsonb_build_object('titre', v.titre, 'debut', v.debut, 'entreprise', nom_firme,
    'reponse', v.rappel_reponse, 'annule', v.statut = 'annule' or v.rappel_reponse = 'annule', 'deja', deja, 'passe', v.debut <= now(),
    'en_attente', v.statut = 'a_confirmer');
end
$$;

revoke execute on function public.rdv_repondre(text, text) from public, anon, authenticated;
grant execute on function public.rdv_repondre(text, text) to service_role;
