// The invitations waiting for the user's answer: read when the firm choice opens and after each answer.
import { useCallback, useEffect, useState } from "react";
import { mesInvitations, type InvitationRecue } from "../donnees";

export function useMesInvitations(userId: string | null | undefined): {
  invitations: InvitationRecue[];
  lireInvitations: () => Promise<void>;
} {
  const [invitations, setInvitations] = useState<InvitationRecue[]>([]);

  const lireInvitations = useCallback(async () => {
    if (!userId) return;
    try {
      setInvitations(await mesInvitations());
    } catch {
      // A failed read keeps the invitations shown.
    }
  }, [userId]);

  useEffect(() => {
    void lireInvitations();
  }, [lireInvitations]);

  return { invitations, lireInvitations };
}
