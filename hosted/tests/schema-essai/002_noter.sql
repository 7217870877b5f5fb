-- A function that writes: callable by POST; GET and HEAD run read-only and refuse it.
create function public.noter(e uuid, texte text) returns bigint
language sql as $$ insert into public.notes (entreprise_id, contenu) values (e, texte) returning id $$;

grant execute on function public.noter(uuid, text) to authenticated;
