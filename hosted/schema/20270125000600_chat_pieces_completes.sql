-- Attachments carry every field the room shows: besides their file of the room's folder and their
-- size, a name (1 to 255 characters) and a media type (at most 255 characters, empty when unknown);
-- a missing field is refused like a wrong one.
create or replace function public.verifier_pieces_chat() returns trigger
language plpgsql
set search_path = public
as $$
declare
  dossier text := new.entreprise_id::text || '/chat/' || new.salon_id::text || '/';
  piece jsonb;
begin
  if jsonb_typeof(new.pieces) <> 'array' then
    raise exception 'Les pièces jointes sont une liste.' using errcode = '23514';
  end if;
  for piece in select * from jsonb_array_elements(new.pieces) loop
    if jsonb_typeof(piece) <> 'object' or coalesce(jsonb_typeof(piece -> 'chemin'), '') <> 'string'
       or not starts_with(piece ->> 'chemin', dossier) or position('..' in piece ->> 'chemin') > 0 then
      raise exception 'Une pièce jointe doit être rangée dans le dossier du salon.' using errcode = '23514';
    end if;
    if coalesce(jsonb_typeof(piece -> 'taille'), '') <> 'number' or (piece ->> 'taille')::numeric > 52428800
       or (piece ->> 'taille')::numeric < 0 then
      raise exception 'Une pièce jointe fait 50 Mo au plus.' using errcode = '23514';
    end if;
    if coalesce(jsonb_typeof(piece -> 'nom'), '') <> 'string' or char_length(btrim(piece ->> 'nom')) = 0 or char_length(piece ->> 'nom') > 255 then
      raise exception 'Une pièce jointe a un nom de 255 caractères au plus.' using errcode = '23514';
    end if;
    if coalesce(jsonb_typeof(piece -> 'type'), '') <> 'string' or char_length(piece ->> 'type') > 255 then
      raise exception 'Une pièce jointe dit son type de fichier.' using errcode = '23514';
    end if;
  end loop;
  return new;
end
$$;
revoke execute on function public.verifier_pieces_chat() from public, anon, authenticated, service_role;
